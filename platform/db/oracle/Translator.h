#pragma once

#include "Lexer.h"
#include "OracleProfile.h"

#include <QHash>
#include <QSet>
#include <mutex>
#include <optional>

struct sqlite3;

namespace oracle::sql {

// Result columns of a query block, as Oracle describes them.
struct BlockInfo
{
    QStringList names;
    QList<std::optional<ColumnType>> types;
    QList<bool> notNull;  // the column cannot hold null (missing entries: it may)
    bool complete = true; // false when a '*' could not be expanded
};

struct CatalogObject
{
    QString owner;
    QString name; // 'PACKAGE.MEMBER' for package members
    QString type; // TABLE, FUNCTION, PROCEDURE
    QString target;
    QString body;
};

// What the translator reads of the database: the catalog and the shapes of tables.
class CatalogData
{
public:
    explicit CatalogData(sqlite3* db);

    sqlite3* Db() const { return m_db; }
    bool IsOwner(const QString& upperName) const { return m_owners.contains(upperName); }
    const CatalogObject* Find(const QString& owner, const QString& name) const;
    // The only object of that name and type under any owner, or null.
    const CatalogObject* FindUnique(const QString& name, const QString& type) const;

    struct TableShape
    {
        bool exists = false;
        QStringList names; // upper case
        QList<std::optional<ColumnType>> types;
        QStringList declared; // declared type as written ("NUMBER(9,4)"), empty when none
        QList<bool> notNull;  // declared NOT NULL (or an INTEGER PRIMARY KEY)
    };
    // Columns of an engine table ("T" or "temp.T"), read once.
    TableShape Table(const QString& engineName) const;

    // Engine statements of a routine body, parsed once.
    Items Body(const CatalogObject& object) const;
    std::vector<Items> BodyStatements(const CatalogObject& object) const;

    // Result type of a function body, once worked out.
    std::optional<std::optional<ColumnType>> RoutineType(const CatalogObject& object) const;
    void SetRoutineType(const CatalogObject& object, std::optional<ColumnType> type) const;

private:
    sqlite3* m_db;
    QSet<QString> m_owners;
    QHash<QString, CatalogObject> m_objects;
    mutable std::mutex m_mutex;
    mutable QHash<QString, TableShape> m_tables;
    mutable QHash<QString, Items> m_bodies;
    mutable QHash<QString, std::vector<Items>> m_bodyStatements;
    mutable QHash<QString, std::optional<ColumnType>> m_routineTypes;
};

// Oracle type of a declared column type ("VARCHAR2(60)", "NUMBER(15,2)", "DATE" ...).
std::optional<ColumnType> TypeOfDeclared(const QString& declType);

// Turns one Oracle statement into engine statements.
class Translator
{
public:
    explicit Translator(const CatalogData& catalog) : m_cat(catalog) {}
    Translation Translate(const QString& oracleSql);

private:
    struct Source;
    struct SelectColumns;
    struct OuterTable;

    Statement translateSql(Items items, bool query);
    Translation translateBlock(Items& items);
    void translateCall(const Items& piece, QList<Statement>& out);

    std::shared_ptr<BlockInfo> processLevel(Items& items, bool topLevel = false);
    void mapNames(Items& items);
    bool renameOracleWord(Items& items, int& i);
    void mapDottedName(Items& items, int& i);
    void mapTableName(Items& items, int& i, int chainEnd, const QStringList& parts,
                      const CatalogObject& table);
    void replaceRoutine(Items& items, int begin, int end, const CatalogObject& object,
                        const Item* argsGroup);
    std::vector<Items> splitArgs(const Items& group);
    std::vector<std::pair<int, int>> findBlocks(const Items& items);
    std::shared_ptr<BlockInfo> describeBlock(Items& items, int begin, int& end);
    bool describeStar(const Items& expr, const std::vector<Source>& sources, SelectColumns& out,
                      bool& complete);
    void describeSelectItem(Items& items, int b, int e, int& end,
                            const std::vector<Source>& sources, SelectColumns& out);
    void rewriteOuterJoin(Items& items, int begin, int& end);
    void sortOuterConditions(std::vector<Items> conditions, const QStringList& aliases,
                             QHash<QString, OuterTable>& outer, std::vector<Items>& rest);
    Items joinedFrom(const std::vector<Items>& fromItems, const QStringList& aliases,
                     const QHash<QString, OuterTable>& outer);
    void rewriteArithmetic(Items& items, int begin, int& end, const std::vector<Source>& sources);
    void coerceOperands(Items& items, int begin, int& end, const std::vector<Source>& sources);
    int coerceToNumber(Items& items, int b, int e);
    int coerceToDate(Items& items, int b, int e, const std::vector<Source>& sources);
    int coerceTo(std::optional<ColumnType> type, Items& items, int b, int e,
                 const std::vector<Source>& sources);
    void enforceColumnTypes(Items& items, bool plsql);
    std::optional<ColumnType> arithmeticType(const Items& expr, const std::vector<Source>& sources);
    std::optional<ColumnType> routineType(const CatalogObject& object);
    void orderNullsAsOracle(Items& items, const std::vector<Source>& sources,
                            const BlockInfo* select);
    bool isNeverNull(const Items& expr, const std::vector<Source>& sources) const;
    bool columnNeverNull(const QString& qualifier, const QString& column,
                         const std::vector<Source>& sources) const;
    void fixDml(Items& items);
    void checkSupported(const Items& items);

    std::vector<Source> sourcesOf(const Items& items, int from, int end);
    std::optional<ColumnType> inferType(const Items& expr, const std::vector<Source>& sources);
    std::optional<ColumnType> columnTypeOf(const QString& qualifier, const QString& column,
                                           const std::vector<Source>& sources);
    QString oracleName(const Items& expr) const;

    [[noreturn]] void fail(const QString& message) const;
    [[noreturn]] void unsupported(const QString& construct) const;
    QString plsError(int pos, const QString& message) const;

    const CatalogData& m_cat;
    QString m_text;
};

} // namespace oracle::sql
