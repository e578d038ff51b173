#pragma once

#include "platform/core/Exception.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "tests/support/TestTempDir.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

// A plain SQLite file with one table of items, opened as "Data_Base" through the layer.
class DbFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = MakeTestTempDir(QStringLiteral("db"));
        path = dir->filePath(QStringLiteral("test.db"));
        execRaw("CREATE TABLE ITEM(CODIGO TEXT PRIMARY KEY, DESCRICAO TEXT, VALOR NUMBER, DATA "
                "DATE, FOTO BLOB);"
                "CREATE TABLE DUAL(DUMMY TEXT); INSERT INTO DUAL VALUES('X');");
        db = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        db->DriverName = QStringLiteral("SQLITE");
        db->SetParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=demo")});
    }

    void TearDown() override { db.reset(); }

    // Runs statements on a connection of its own, outside the layer.
    void execRaw(const char* sql)
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(raw, sql, nullptr, nullptr, &error);
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
        ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
    }

    void fillItems(int count)
    {
        QString sql = QStringLiteral("BEGIN;");
        for (int i = 1; i <= count; ++i)
            sql += QStringLiteral(
                       "INSERT INTO ITEM VALUES('%1','Item %2',%3,'2026-12-14 10:30:00',NULL);")
                       .arg(i, 3, 10, QLatin1Char('0'))
                       .arg(i)
                       .arg(i * 1.5);
        sql += QStringLiteral("COMMIT;");
        execRaw(sql.toUtf8().constData());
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
    QString path;
    std::unique_ptr<TDatabase> db;
};
