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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erp-host"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Opens the register of PIS/COFINS tax situations."));
    parser.addHelpOption();
    const QCommandLineOption database(
        {QStringLiteral("d"), QStringLiteral("database")},
        QStringLiteral("Embedded database file (created on first use)."), QStringLiteral("path"),
        settings::DefaultDatabasePath());
    const QCommandLineOption language({QStringLiteral("l"), QStringLiteral("language")},
                                      QStringLiteral("1 Portuguese, 2 Spanish, 3 English."),
                                      QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption company({QStringLiteral("c"), QStringLiteral("company")},
                                     QStringLiteral("Default company code."),
                                     QStringLiteral("code"), QStringLiteral("1"));
    const QCommandLineOption user({QStringLiteral("u"), QStringLiteral("user")},
                                  QStringLiteral("Login user."), QStringLiteral("name"),
                                  settings::Value(settings::kUserName));
    const QCommandLineOption nonModal(QStringLiteral("non-modal"),
                                      QStringLiteral("Open the screen non-modally."));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Render the opened screen to a PNG file and exit."), QStringLiteral("file"));
    const QCommandLineOption module(QStringLiteral("module"),
                                    QStringLiteral("The module's shared library."),
                                    QStringLiteral("path"), ModuleLoader::DefaultPath());
    const QCommandLineOption detailScreenshot(
        QStringLiteral("detail-screenshot"),
        QStringLiteral("With --screenshot: then open the detail screen and render it to a second "
                       "PNG file."),
        QStringLiteral("file"));
    const QCommandLineOption detailCode(
        QStringLiteral("detail-code"),
        QStringLiteral("The situation whose detail screen --detail-screenshot renders (none: a "
                       "new record)."),
        QStringLiteral("code"));
    parser.addOptions({database, language, company, user, nonModal, screenshot, detailScreenshot,
                       detailCode, module});
    parser.process(app);

    try {
        HostSession session({parser.value(database), parser.value(user).toUpper(),
                             parser.value(language), parser.value(company)});
        session.Open();
        session.WriteSessionRows();

        ModuleLoader loader(parser.value(module));
        loader.Load();
        loader.DBSync(session.Handle());
        ScreenRenderer renderer(
            {parser.value(screenshot), parser.value(detailScreenshot), parser.value(detailCode)});
        if (parser.isSet(screenshot))
            renderer.Start();
        const bool modal = !parser.isSet(nonModal);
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
