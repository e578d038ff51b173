// wsdl2unit: writes a web-service unit's registration source from the service's WSDL document.
//   wsdl2unit SERVICE.wsdl OUTDIR --unit NAME [--namespace CPPNAME] [--guid INTERFACE={GUID}]...
#include "tools/wsdl2unit/Wsdl2Unit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <stdexcept>

namespace {

// Replaces an existing file with the text as UTF-8. The folder must already exist, since opening
// does not create it and the failure is thrown.
void write(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("cannot write " + path).toStdString());
    file.write(text.toUtf8());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() < 2)
            throw std::runtime_error("usage: wsdl2unit SERVICE.wsdl OUTDIR --unit NAME "
                                     "[--namespace CPPNAME] [--guid INTERFACE={GUID}]...");
        UnitOptions options;
        // Options come in name and value pairs after the two positional arguments, hence the step
        // of 2.
        for (int i = 2; i + 1 < args.size(); i += 2) {
            if (args[i] == QLatin1String("--unit"))
                options.unitName = args[i + 1];
            else if (args[i] == QLatin1String("--namespace"))
                options.cppNamespace = args[i + 1];
            else if (args[i] == QLatin1String("--guid"))
                options.guids.insert(args[i + 1].section(QLatin1Char('='), 0, 0),
                                     args[i + 1].section(QLatin1Char('='), 1));
            else
                throw std::runtime_error(("unknown option " + args[i]).toStdString());
        }
        if (options.unitName.isEmpty())
            throw std::runtime_error("--unit NAME is required");
        QFile input(args[0]);
        if (!input.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot read " + args[0]).toStdString());
        // Made absolute so that imported schemas are found beside the document, whatever the
        // working directory.
        options.documentDir = QFileInfo(args[0]).absolutePath();
        // Both texts are complete before either file is opened, so a document that fails to
        // generate leaves earlier output untouched.
        const GeneratedUnit unit = GenerateUnit(input.readAll(), options);
        const QDir out(args[1]);
        // The files are named after the C++ namespace, falling back to the unit name just as the
        // cppNamespace option does.
        const QString base =
            options.cppNamespace.isEmpty() ? options.unitName : options.cppNamespace;
        write(out.filePath(base + QStringLiteral(".h")), unit.header);
        write(out.filePath(base + QStringLiteral(".cpp")), unit.source);
        return 0;
    } catch (const std::exception& e) {
        // Every failure above arrives here as an exception, giving one message on stderr and exit
        // code 1 for a calling build.
        std::fprintf(stderr, "wsdl2unit: %s\n", e.what());
        return 1;
    }
}
