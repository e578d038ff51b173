#pragma once

#include "platform/core/Exception.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/TransactionGuard.h"
#include "tests/support/EachEngine.h"
#include "tests/support/ErpTestDatabase.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestTempDir.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

// One table of items, opened as "Data_Base" through the layer: on the embedded engine in a plain
// SQLite file, on the server in a fresh ERP database of the test server. The layer takes no DDL,
// so each engine gets the table in the column types its own objects use.
class DbFixture : public ::testing::Test
{
protected:
    // The engine the test runs on; fixtures run on both through OnEachEngine.
    virtual Engine engine() const { return Engine::Embedded; }
    bool onServer() const { return engine() == Engine::Server; }

    void SetUp() override
    {
        if (onServer()) {
            if (!servertest::Available())
                GTEST_SKIP() << servertest::SkipReason();
            server = std::make_unique<servertest::ServerDatabase>();
            path = server->uri();
            servertest::ServerConnection own(server->name());
            own.exec(QStringLiteral("CREATE TABLE public.item(codigo varchar(10) PRIMARY KEY, "
                                    "descricao varchar(100), valor numeric, data timestamp(0), "
                                    "foto bytea)"));
        } else {
            dir = MakeTestTempDir(QStringLiteral("db"));
            path = dir->filePath(QStringLiteral("test.db"));
            execRaw("CREATE TABLE ITEM(CODIGO TEXT PRIMARY KEY, DESCRICAO TEXT, VALOR NUMBER, "
                    "DATA DATE, FOTO BLOB);"
                    "CREATE TABLE DUAL(DUMMY TEXT); INSERT INTO DUAL VALUES('X');");
        }
        db = connection(QStringLiteral("Data_Base"));
    }

    void TearDown() override
    {
        others.clear();
        db.reset();
    }

    // A connection to the test database under `name`, not yet open.
    std::unique_ptr<TDatabase> connection(const QString& name)
    {
        auto database = std::make_unique<TDatabase>(name);
        if (!onServer())
            database->DriverName = QStringLiteral("SQLITE");
        database->SetParams(
            {QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=demo")});
        return database;
    }

    // Runs statements on a connection of its own, outside the layer (embedded file only).
    void execRaw(const char* sql)
    {
        ASSERT_FALSE(onServer());
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(raw, sql, nullptr, nullptr, &error);
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
        ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
    }

    // Another clerk's session: runs one statement through the layer on a connection of its own
    // and commits it at once. `bind` sets its parameters.
    void elsewhere(const QString& sql, const std::function<void(TQuery&)>& bind = {})
    {
        TQuery q;
        q.DatabaseName = elsewhereName();
        q.SQL().Add(sql);
        if (bind)
            bind(q);
        q.ExecSQL();
    }

    // Items 001 … count, written in one transaction of another session.
    void fillItems(int count)
    {
        const QString name = elsewhereName();
        TransactionGuard transaction(*TDatabase::Find(name));
        TQuery insert;
        insert.DatabaseName = name;
        insert.SQL().Add(QStringLiteral("INSERT INTO ITEM(CODIGO, DESCRICAO, VALOR, DATA) "
                                        "VALUES (:CODIGO, :DESCRICAO, :VALOR, :DATA)"));
        for (int i = 1; i <= count; ++i) {
            insert.ParamByName(QStringLiteral("CODIGO"))
                .SetAsString(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
            insert.ParamByName(QStringLiteral("DESCRICAO"))
                .SetAsString(QStringLiteral("Item %1").arg(i));
            insert.ParamByName(QStringLiteral("VALOR")).SetAsFloat(i * 1.5);
            insert.ParamByName(QStringLiteral("DATA"))
                .SetAsDateTime(46370 + 10.5 / 24); // 2026-12-14 10:30
            insert.ExecSQL();
        }
        transaction.commit();
    }

    std::unique_ptr<TQuery> query(const QStringList& lines)
    {
        auto q = std::make_unique<TQuery>();
        q->SQL().Assign(lines);
        return q;
    }

    QVariant scalar(const QString& sql)
    {
        auto q = query({sql});
        q->Open();
        return q->Fields(0).Value();
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<servertest::ServerDatabase> server;
    QString path; // the file, or the server database's URI
    std::unique_ptr<TDatabase> db;
    std::vector<std::unique_ptr<TDatabase>> others;

private:
    QString elsewhereName()
    {
        const QString name = QStringLiteral("Elsewhere");
        if (!TDatabase::Find(name)) {
            others.push_back(connection(name));
            others.back()->Open();
        }
        return name;
    }
};
