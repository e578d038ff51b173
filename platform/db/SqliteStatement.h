#pragma once

#include "platform/core/Variant.h"
#include "platform/db/oracle/OracleProfile.h"

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement on an embedded connection, finalised with its owner. Cursors and prepared
// writes of the dataset layer step it directly: rows go straight into variants of their column's
// type. Failures raise EDatabaseError with the profile's Oracle-style text.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3* db, const QString& sql, QString loggable);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    sqlite3_stmt* Handle() const { return m_stmt; }
    void Bind(int index, const Variant& engineValue); // 0-based; a value already in engine form
    bool Step();                                      // true while a row is there
    void Reset();
    int ColumnCount() const;
    Variant Column(int index, oracle::ColumnType type) const;
    int Changes() const;

private:
    [[noreturn]] void fail(int code) const;

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    QString m_loggable;
};
