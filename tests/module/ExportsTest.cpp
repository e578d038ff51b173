// The module's shared library as the dynamic linker sees it: the names it exports.
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The defined dynamic symbols of a shared library, as binutils' nm lists them.
QSet<QString> dynamicSymbols(const QString& library)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("--dynamic"), QStringLiteral("--defined-only"),
                                    QStringLiteral("--format=posix"), library});
    EXPECT_TRUE(nm.waitForFinished(30000));
    EXPECT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QSet<QString> names;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            names.insert(QString::fromUtf8(line.split(' ').value(0)));
    return names;
}

TEST(ModuleExports, TheLibraryExportsItsEntryPointsAndTheLastErrorCallOnly)
{
    const QSet<QString> expected = {QStringLiteral("Ex_F_SituacaoTributariaPisCofins"),
                                    QStringLiteral("DBSync"), QStringLiteral("LibExit"),
                                    QStringLiteral("ModuleLastError")};
    const QSet<QString> exported = dynamicSymbols(QStringLiteral(MODULE_PATH));
    QStringList listed = exported.values();
    listed.sort();
    EXPECT_EQ(exported, expected) << listed.join(QLatin1Char(' ')).toStdString();
}

} // namespace
