/*
 * Gives the erpdb tests direct SQLite access, so that they can inspect a database without the
 * library that built it. Db holds the connection, Query runs one statement on it and converts
 * cells through ColumnValue, and Must does the same but records a test failure on error. Errors
 * travel as text in Result, which lets a test compare them.
 */
#pragma once

#include "platform/db/oracle/Functions.h"
#include "tests/support/TestTempDir.h"
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace erpdb::test {

// A fresh directory under ERP_TEST_TMP (or the system's temporary folder).
inline std::unique_ptr<QTemporaryDir> MakeTempDir()
{
    return MakeTestTempDir(QStringLiteral("erpdb"));
}

// A raw connection closed at scope exit.
class Db
{
public:
    // The default flags leave out SQLITE_OPEN_CREATE, so a wrong path is reported as a failure
    // instead of producing an empty database.
    explicit Db(const QString& path, int flags = SQLITE_OPEN_READWRITE)
    {
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << sqlite3_errstr(rc);
        sqlite3_busy_timeout(m_db, 5000);
        // Writes to the tax situations evaluate the unique key's LPAD.
        oracle::functions::Register(m_db);
    }
    ~Db() { sqlite3_close(m_db); }
    // A copy would close the same handle twice.
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    sqlite3* get() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// Result of one statement: rows of values, or the error text.
struct Result
{
    std::vector<std::vector<QVariant>> rows;
    QString error; // empty on success

    // A cell outside the result gives null, the same as a stored NULL. Tests that expect null
    // should check the row count first.
    QVariant value(size_t row = 0, size_t column = 0) const
    {
        return row < rows.size() && column < rows[row].size() ? rows[row][column] : QVariant();
    }
};

inline QVariant ColumnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT:
        // The byte count sets the length, so text with an embedded zero character is not cut
        // short.
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                              sqlite3_column_bytes(stmt, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default:
        return QVariant();
    }
}

// Runs one statement with positional arguments (?1, ?2 ...).
inline Result Query(sqlite3* db, const QString& sql, const QVariantList& args = {})
{
    Result result;
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in the text is compiled; anything after its semicolon is ignored.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        result.error = QString::fromUtf8(sqlite3_errmsg(db));
        return result;
    }
    for (int i = 0; i < args.size(); ++i) {
        const QVariant& arg = args[i];
        // Null is tested before the type, because a null integer variant would otherwise be bound
        // as 0. Parameters count from 1, so args[0] fills ?1.
        if (arg.isNull()) {
            sqlite3_bind_null(stmt, i + 1);
        } else if (arg.typeId() == QMetaType::Double) {
            sqlite3_bind_double(stmt, i + 1, arg.toDouble());
        } else if (arg.typeId() == QMetaType::Int || arg.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(stmt, i + 1, arg.toLongLong());
        } else {
            const QByteArray text = arg.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as the buffer is gone when this branch
            // ends.
            sqlite3_bind_text(stmt, i + 1, text.constData(), text.size(), SQLITE_TRANSIENT);
        }
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<QVariant> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            row.push_back(ColumnValue(stmt, c));
        result.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        result.error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return result;
}

// Runs one statement that must succeed.
inline Result Must(sqlite3* db, const QString& sql, const QVariantList& args = {})
{
    Result result = Query(db, sql, args);
    // The failure does not end the test: the caller still gets the result, whose value() is null
    // if no row was read.
    EXPECT_TRUE(result.error.isEmpty())
        << sql.toStdString() << " -> " << result.error.toStdString();
    return result;
}

} // namespace erpdb::test
