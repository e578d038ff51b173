#pragma once

#include "erpdb/ErpDatabase.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestTempDir.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// The engines a database test runs on.
enum class Engine
{
    Embedded, // the SQLite file
    Server    // PostgreSQL (the test server of scripts/test)
};

inline const char* EngineName(Engine engine)
{
    return engine == Engine::Embedded ? "Embedded" : "Server";
}

// Engine names in failure messages.
inline void PrintTo(Engine engine, std::ostream* os)
{
    *os << EngineName(engine);
}

// A freshly seeded ERP database with the role password it was made with: a file in a temporary
// folder, or a database of the test server (Engine::Server; check servertest::Available() first).
struct ErpTestDatabase
{
    explicit ErpTestDatabase(Engine engine = Engine::Embedded)
    {
        if (engine == Engine::Server) {
            server = std::make_unique<servertest::ServerDatabase>();
            path = server->uri();
            rolePassword = server->rolePassword;
            return;
        }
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

    std::unique_ptr<servertest::ServerDatabase> server;
    std::unique_ptr<QTemporaryDir> dir;
    QString path; // the file, or the server database's URI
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
