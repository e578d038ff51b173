#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The Oracle profile of the embedded engine: makes the module's Oracle SQL run on SQLite.
namespace oracle {

enum class ColumnType
{
    Text,
    Number,
    DateTime,
    Blob
};

// One SQLite statement produced from the Oracle text.
struct Statement
{
    QString sql;                   // SQLite text with positional '?' placeholders
    QStringList params;            // upper-case Oracle parameter name of each placeholder, in order
    QList<ColumnType> columnTypes; // select: inferred type of each result column (may be empty)
    // Select, when the whole select list could be followed: the Oracle name of each result column,
    // and whether its entry in columnTypes was inferred (false: Describe looks at the value).
    QStringList columnNames;
    QList<bool> columnTypeKnown;
};

struct Translation
{
    QList<Statement> statements; // an anonymous block may give several, run in order
    bool returnsRows = false;    // a query (select)
};

struct ColumnInfo
{
    QString name; // as Oracle describes it: unquoted names upper case, quoted ones as written
    ColumnType type = ColumnType::Text;
};

class Profile
{
public:
    // Prepares a freshly opened connection: SQL functions, pragmas (case-sensitive LIKE, WAL,
    // bounded busy wait, foreign keys) and the logon statements kept in the database's catalog.
    static void InstallConnection(sqlite3* db);

    // Translations kept by default; past that the least recently used one goes.
    static constexpr int kDefaultCacheCapacity = 4096;

    // Reads the catalog (schemas, tables, packages) of the connection's database.
    explicit Profile(sqlite3* db, int cacheCapacity = kDefaultCacheCapacity);

    // Translates one Oracle statement; raises EDatabaseError naming the construct when outside
    // the supported subset. Results are cached by text.
    Translation Translate(const QString& oracleSql) const;
    // Whether the translation of that text is in the cache.
    bool IsCached(const QString& oracleSql) const;

    // Name and type of a result column of a prepared statement made from `statement`.
    ColumnInfo Describe(sqlite3_stmt* stmt, int column, const Statement& statement) const;

    // Oracle-style text for an engine failure ("ORA-00001: unique constraint (...) violated").
    static QString ErrorText(int sqliteExtendedCode, const QString& sqliteMessage);
    // The same, knowing the failing engine statement: a foreign-key failure of a DELETE reports
    // the child rows found (ORA-02292), any other the missing parent (ORA-02291).
    static QString ErrorText(int sqliteExtendedCode, const QString& sqliteMessage,
                             const QString& statement);

    // The statement text with secrets masked (the password of SET ROLE ... IDENTIFIED BY), fit
    // for logs and for EDatabaseError::Statement().
    static QString MaskSecrets(const QString& oracleSql);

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
