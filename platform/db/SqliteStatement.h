#pragma once

#include "platform/core/Variant.h"
#include "platform/db/oracle/SqliteProfile.h"

#include <QString>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement on an embedded connection, finalised with its owner. Failures raise
// EDatabaseError with the profile's Oracle-style text; errorCode() then tells the engine's extended
// code.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3* db, const QString& sql, QString loggable);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    sqlite3_stmt* handle() const { return m_stmt; }
    // 0-based; a value already in engine form. Text stays with the statement until its reset.
    void bind(int index, const Variant& engineValue);
    bool step();  // true while a row is there
    void reset(); // ends a run and clears the bindings
    int columnCount() const;
    int changes() const; // rows written by the last run
    int errorCode() const { return m_errorCode; }

private:
    [[noreturn]] void fail();

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    QString m_loggable;
    int m_errorCode = 0;
    std::vector<std::vector<char>> m_text; // per parameter, the UTF-8 bound
};
