#pragma once

#include "erpdb/ErpDatabase.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "tests/support/TestTempDir.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

// A freshly seeded ERP database in a temporary folder, with the role password it was made with.
struct ErpTestDatabase
{
    ErpTestDatabase()
    {
        dir = MakeTestTempDir(QStringLiteral("erp"));
        path = dir->filePath(QStringLiteral("erp.db"));
        rolePassword = erpdb::CreateDatabase(path);
    }

    // A connection to it under `name`, opened as the host opens its own.
    std::unique_ptr<TDatabase> Connect(const QString& name = QStringLiteral("Data_Base"),
                                       const QString& user = QStringLiteral("DEMO")) const
    {
        auto db = std::make_unique<TDatabase>(name);
        db->SetParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=") + user});
        db->Open();
        return db;
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    QString rolePassword;
};

// Runs one statement on `database` and returns the first column of the first row (if any).
inline QVariant RunSql(const QString& sql, const QString& database = QStringLiteral("Data_Base"))
{
    TQuery query;
    query.DatabaseName = database;
    query.SQL().Add(sql);
    const QString head = sql.trimmed().left(6).toUpper();
    if (head == QLatin1String("SELECT")) {
        query.Open();
        return query.IsEmpty() ? QVariant() : query.Fields(0).Value();
    }
    query.ExecSQL();
    return {};
}
