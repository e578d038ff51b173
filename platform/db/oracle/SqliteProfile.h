#pragma once

#include "OracleProfile.h"

#include <QVariant>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The Oracle profile's SQLite target: makes the module's Oracle SQL run on the embedded engine.
namespace oracle {

class SqliteProfile final : public Profile
{
public:
    // Prepares a freshly opened connection: SQL functions, pragmas (case-sensitive LIKE, WAL,
    // bounded busy wait, foreign keys) and the logon statements kept in the database's catalog.
    static void InstallConnection(sqlite3* db);

    // Translations kept by default; past that the least recently used one goes.
    static constexpr int kDefaultCacheCapacity = 4096;

    // Reads the catalog (schemas, tables, packages) of the connection's database.
    explicit SqliteProfile(sqlite3* db, int cacheCapacity = kDefaultCacheCapacity);

    // Results are cached by text. SET ROLE is checked here, against the catalog's roles, and
    // gives no statement and no role for the caller.
    Translation Translate(const QString& oracleSql) const override;
    bool IsCached(const QString& oracleSql) const override;

    // Name and type of a result column of a prepared statement made from `statement`.
    ColumnInfo Describe(sqlite3_stmt* stmt, int column, const Statement& statement) const;

    // `failure.code` is the extended result code in decimal.
    QString ErrorText(const EngineFailure& failure) const override;
    // Oracle-style text for an engine failure ("ORA-00001: unique constraint (...) violated").
    static QString ErrorText(int sqliteExtendedCode, const QString& sqliteMessage);
    // The same, knowing the failing engine statement: a foreign-key failure of a DELETE reports
    // the child rows found (ORA-02292), any other the missing parent (ORA-02291).
    static QString ErrorText(int sqliteExtendedCode, const QString& sqliteMessage,
                             const QString& statement);

    // Reads the catalog again and drops the cached translations (after the catalog changed).
    void Reload();

    // Value conversions at the boundary: the empty string is stored as null; date-times are
    // stored as sortable text.
    static QVariant ToEngine(const QVariant& value);
    static QVariant FromEngine(const QVariant& value, ColumnType type);

private:
    struct Catalog;
    std::shared_ptr<const Catalog> m_catalog;
    int m_cacheCapacity;
};

} // namespace oracle
