#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A fresh folder under $ERP_TEST_TMP (the build's test-tmp folder, set by CTest) or else the
// system's temporary folder, named after `prefix` and removed with its owner.
inline std::unique_ptr<QTemporaryDir> MakeTestTempDir(const QString& prefix)
{
    const QString base = qEnvironmentVariable("ERP_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    return std::make_unique<QTemporaryDir>(base + QLatin1Char('/') + prefix +
                                           QStringLiteral("-XXXXXX"));
}
