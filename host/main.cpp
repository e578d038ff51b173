// The stand-in for the ERP: opens the embedded database, leaves the session rows, loads the
// module and opens the register of PIS/COFINS tax situations.
#include "host/HostSession.h"
#include "host/ModuleLoader.h"
#include "host/ScreenRenderer.h"
#include "platform/core/Exception.h"
#include "platform/core/Settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

// Runs the event loop while the module shows a window. The module's screens are windows of its
// own hidden main window, which Qt's last-window rule does not count, so the host watches them.
void runWhileAWindowIsOpen(QApplication& app)
{
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        if (std::none_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); }))
            QCoreApplication::quit();
    });
    watch.start(200);
    app.exec();
}

// The host's options; the parser needs no application object, so help works without a display.
struct CommandLine
{
    CommandLine()
    {
        parser.setApplicationDescription(
            QStringLiteral("Opens the register of PIS/COFINS tax situations."));
        help = parser.addHelpOption();
        parser.addOptions({database, language, company, user, nonModal, screenshot,
                           detailScreenshot, detailCode, module});
    }

    // The first option whose value the session rows could not carry, or empty.
    QString uncarriedOption() const
    {
        for (const QCommandLineOption* option : {&database, &language, &company, &user})
            if (!HostSession::CanCarry(parser.value(*option)))
                return QStringLiteral("--") + option->names().constLast();
        return {};
    }

    QCommandLineParser parser;
    QCommandLineOption help{QStringLiteral("h")};
    const QCommandLineOption database{{QStringLiteral("d"), QStringLiteral("database")},
                                      QStringLiteral("Embedded database file, or a PostgreSQL "
                                                     "server as postgresql://user@host:port/"
                                                     "database (password from VALMO_PASSWORD or "
                                                     "the secrets file); created and seeded on "
                                                     "first use."),
                                      QStringLiteral("path"),
                                      settings::DefaultDatabasePath()};
    const QCommandLineOption language{{QStringLiteral("l"), QStringLiteral("language")},
                                      QStringLiteral("1 Portuguese, 2 Spanish, 3 English."),
                                      QStringLiteral("n"),
                                      QStringLiteral("1")};
    const QCommandLineOption company{{QStringLiteral("c"), QStringLiteral("company")},
                                     QStringLiteral("Default company code."),
                                     QStringLiteral("code"),
                                     QStringLiteral("1")};
    const QCommandLineOption user{{QStringLiteral("u"), QStringLiteral("user")},
                                  QStringLiteral("Login user."),
                                  QStringLiteral("name"),
                                  settings::Value(settings::kUserName)};
    const QCommandLineOption nonModal{QStringLiteral("non-modal"),
                                      QStringLiteral("Open the screen non-modally.")};
    const QCommandLineOption screenshot{
        QStringLiteral("screenshot"),
        QStringLiteral("Render the opened screen to a PNG file and exit."), QStringLiteral("file")};
    const QCommandLineOption detailScreenshot{
        QStringLiteral("detail-screenshot"),
        QStringLiteral("With --screenshot: then open the detail screen and render it to a second "
                       "PNG file, on a private copy of the database (nothing is saved)."),
        QStringLiteral("file")};
    const QCommandLineOption detailCode{
        QStringLiteral("detail-code"),
        QStringLiteral("The situation whose detail screen --detail-screenshot renders (none: a "
                       "new record)."),
        QStringLiteral("code")};
    // Its default lies beside the executable, known once the application object exists.
    const QCommandLineOption module{
        QStringLiteral("module"),
        QStringLiteral("The module's shared library (default: ../module beside the host)."),
        QStringLiteral("path")};
};

bool asksForHelp(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    CommandLine line;
    line.parser.parse(arguments); // Qt's own options (-platform ...) are not known here
    return line.parser.isSet(line.help) || line.parser.isSet(QStringLiteral("help-all"));
}

} // namespace

int main(int argc, char** argv)
{
    // A write beyond the file size limit (ulimit -f) fails with EFBIG and a message, and the
    // database creation cleans up, instead of the process being killed by SIGXFSZ.
    std::signal(SIGXFSZ, SIG_IGN);

    if (asksForHelp(argc, argv)) {
        // Printing the options needs no display.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("erp-host"));
        CommandLine line;
        line.parser.process(app); // prints and exits
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erp-host"));
    CommandLine line;
    QCommandLineParser& parser = line.parser;
    parser.process(app);
    if (const QString option = line.uncarriedOption(); !option.isEmpty()) {
        std::fprintf(stderr,
                     "erp-host: the value of %s holds a line break or a control character\n",
                     qUtf8Printable(option));
        return 1;
    }

    try {
        // The picture of the detail screen is taken on a private copy of the database: the
        // screen's opening rules may save, and a picture changes no data.
        HostSession session({parser.value(line.database), parser.value(line.user).toUpper(),
                             parser.value(line.language), parser.value(line.company),
                             parser.isSet(line.detailScreenshot)});
        session.Open();
        session.WriteSessionRows();

        ModuleLoader loader(parser.isSet(line.module) ? parser.value(line.module)
                                                      : ModuleLoader::DefaultPath());
        loader.Load();
        loader.DBSync(session.Handle());
        ScreenRenderer renderer({parser.value(line.screenshot), parser.value(line.detailScreenshot),
                                 parser.value(line.detailCode)});
        if (parser.isSet(line.screenshot))
            renderer.Start();
        const bool modal = !parser.isSet(line.nonModal);
        loader.Open(modal);
        if (!modal)
            runWhileAWindowIsOpen(app);
        loader.LibExit();
        loader.Unload();
        return renderer.Failed() ? 1 : 0;
    } catch (const Exception& e) {
        std::fprintf(stderr, "erp-host: %s\n", qUtf8Printable(e.Message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erp-host: %s\n", e.what());
    }
    return 1;
}
