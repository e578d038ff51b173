/*
 * Answers questions about Oracle-style objects and the tables behind them in a SQLite database.
 * The constructor reads ORA_CATALOG into memory and enters its tables in a process-wide map from
 * engine table to owner and object name. Table shapes and parsed bodies are worked out when first
 * asked for, and routine types are recorded by the caller. These three are cached under one mutex,
 * so even const methods write to them.
 */
#include "Catalog.h"

#include "SqliteProfile.h"
#include "Translator.h"
#include "platform/core/Exception.h"

#include <QReadWriteLock>
#include <QRegularExpression>
#include <sqlite3.h>

namespace oracle::sql {

namespace {

// Shared by the catalogs of all connections, hence the lock; lookups take it for reading and do
// not block one another.
struct Registry
{
    QReadWriteLock lock;
    QHash<QString, QPair<QString, QString>> tables; // engine table (upper) -> owner, object
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

QString ColumnText(sqlite3_stmt* stmt, int column)
{
    // The text must be fetched before its byte count, since fetching may convert the value and
    // change its length. An SQL NULL gives a null string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)) : QString();
}

// Declared types and NOT NULL of the columns of a table or view ("T" or "schema.T").
void ReadDeclarations(sqlite3* db, const QString& engineName, CatalogData::TableShape& shape)
{
    // Filled with defaults first, so both lists match the names index for index even when the
    // query below cannot be prepared.
    shape.declared = QStringList(shape.names.size(), QString());
    shape.notNull = QList<bool>(shape.names.size(), false);
    // "main.EMP" splits into schema main and table EMP; a name without a dot is looked up without
    // a schema.
    const qsizetype dot = engineName.indexOf(u'.');
    const QByteArray schema = dot < 0 ? QByteArray() : engineName.left(dot).toUtf8();
    const QByteArray table = (dot < 0 ? engineName : engineName.mid(dot + 1)).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // NOTNULL is a keyword in SQLite, so the column of that name needs its quotes.
    const char* sql = schema.isEmpty()
                          ? "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)"
                          : "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1, ?2)";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_bind_text(stmt, 1, table.constData(), int(table.size()), SQLITE_STATIC);
    if (!schema.isEmpty())
        sqlite3_bind_text(stmt, 2, schema.constData(), int(schema.size()), SQLITE_STATIC);
    int keyColumns = 0;
    qsizetype integerKey = -1;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const qsizetype c = shape.names.indexOf(ColumnText(stmt, 0).toUpper());
        // Counted before unmatched columns are skipped, so a key of several columns is not
        // mistaken for a single one.
        if (sqlite3_column_int(stmt, 3) > 0)
            ++keyColumns;
        if (c < 0)
            continue;
        shape.declared[c] = ColumnText(stmt, 1);
        shape.notNull[c] = sqlite3_column_int(stmt, 2) != 0;
        // Only the exact type INTEGER makes a single-column key the row id; INT does not.
        if (sqlite3_column_int(stmt, 3) > 0 &&
            shape.declared[c].compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            integerKey = c;
    }
    sqlite3_finalize(stmt);
    // A lone INTEGER PRIMARY KEY is the row id, never null.
    if (keyColumns == 1 && integerKey >= 0)
        shape.notNull[integerKey] = true;
}

} // namespace

// Looks in the main schema and at tables only, not views, ignoring ASCII case. Finding no row is
// an answer; any other outcome of the step raises.
bool TableExists(sqlite3* db, const char* name)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = QByteArrayLiteral("SELECT 1 FROM main.sqlite_master WHERE type = "
                                             "'table' AND name = ? COLLATE NOCASE");
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        // Read before the statement is finalized, as later calls on the connection may replace its
        // error.
        const QString message = SqliteProfile::ErrorText(sqlite3_extended_errcode(db),
                                                         QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(stmt);
        throw EDatabaseError(message);
    }
    sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
    rc = sqlite3_step(stmt);
    const bool exists = rc == SQLITE_ROW;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const QString message = SqliteProfile::ErrorText(sqlite3_extended_errcode(db),
                                                         QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(stmt);
        throw EDatabaseError(message);
    }
    sqlite3_finalize(stmt);
    return exists;
}

// Binds the strings in order to the statement's parameters, from 1 on, and returns each value as
// text. A failure raises with the SQL attached and returns no partial rows.
QList<QStringList> QueryRows(sqlite3* db, const QString& sql, const QStringList& binds)
{
    QList<QStringList> rows;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Ends by throwing, so the code after a call to it runs only on success.
    auto fail = [&] {
        const QString message = SqliteProfile::ErrorText(sqlite3_extended_errcode(db),
                                                         QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(stmt);
        throw EDatabaseError(message, sql);
    };
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
        fail();
    // SQLITE_STATIC makes SQLite use these bytes without copying them, so they must live until the
    // statement is finalized.
    QList<QByteArray> keep;
    for (int i = 0; i < binds.size(); ++i) {
        keep.append(binds[i].toUtf8());
        sqlite3_bind_text(stmt, i + 1, keep.last().constData(), int(keep.last().size()),
                          SQLITE_STATIC);
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            row << ColumnText(stmt, c);
        rows.append(row);
    }
    if (rc != SQLITE_DONE)
        fail();
    sqlite3_finalize(stmt);
    return rows;
}

void RegisterTableName(const QString& engineTable, const QString& owner, const QString& object)
{
    Registry& r = TheRegistry();
    QWriteLocker locker(&r.lock);
    // Only the part after the last dot counts: "main.emp" is stored under EMP. Registering the
    // same table again replaces its entry.
    r.tables.insert(engineTable.section(u'.', -1).toUpper(), {owner, object});
}

std::optional<QPair<QString, QString>> OracleTableName(const QString& engineTable)
{
    Registry& r = TheRegistry();
    QReadLocker locker(&r.lock);
    const auto it = r.tables.constFind(engineTable.section(u'.', -1).toUpper());
    if (it == r.tables.constEnd())
        return std::nullopt;
    return *it;
}

// --- the catalog ------------------------------------------------------------------------------

CatalogData::CatalogData(sqlite3* db) : m_db(db)
{
    // No database or no catalog table is not an error: the catalog stays empty and lookups find
    // nothing.
    if (!db || !TableExists(db, "ORA_CATALOG"))
        return;
    const auto rows = QueryRows(db,
                                QStringLiteral("SELECT OWNER, OBJECT_NAME, OBJECT_TYPE, TARGET, "
                                               "BODY FROM main.ORA_CATALOG"),
                                {});
    for (const QStringList& row : rows) {
        // Owner, name and type are put in upper case to match the lookups; target and body stay as
        // stored.
        CatalogObject o{row[0].toUpper(), row[1].toUpper(), row[2].toUpper(), row[3], row[4]};
        m_owners.insert(o.owner);
        if (o.type == QLatin1String("TABLE") && !o.target.isEmpty())
            RegisterTableName(o.target, o.owner, o.name);
        // The separator keeps A + BC apart from AB + C. A later row with the same owner and name
        // replaces the earlier one.
        m_objects.insert(o.owner + u'\x1f' + o.name, o);
    }
}

// The pointer leads into m_objects, so it is valid only while that map is unchanged.
const CatalogObject* CatalogData::Find(const QString& owner, const QString& name) const
{
    const auto it = m_objects.constFind(owner.toUpper() + u'\x1f' + name.toUpper());
    return it == m_objects.constEnd() ? nullptr : &*it;
}

// Null means none or more than one: a name held by two owners is ambiguous without its owner. The
// type is compared as given and must be in upper case.
const CatalogObject* CatalogData::FindUnique(const QString& name, const QString& type) const
{
    const CatalogObject* found = nullptr;
    const QString upper = name.toUpper();
    for (const CatalogObject& o : m_objects) {
        if (o.name == upper && o.type == type) {
            if (found)
                return nullptr;
            found = &o;
        }
    }
    return found;
}

// The mutex is not held while SQLite is asked, so two threads may work out the same shape and the
// later one replaces the entry. A table that is not found is not cached, so it is seen once it
// exists.
CatalogData::TableShape CatalogData::Table(const QString& engineName) const
{
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_tables.constFind(engineName.toUpper());
        if (it != m_tables.constEnd())
            return *it;
    }
    TableShape shape;
    sqlite3_stmt* stmt = nullptr;
    // The statement is prepared but never stepped: that is enough to learn the columns, and no row
    // is read.
    const QByteArray sql = (QStringLiteral("SELECT * FROM ") + engineName).toUtf8();
    if (m_db &&
        sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, nullptr) == SQLITE_OK) {
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
        shape.exists = true;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
            // emp_no becomes EMP_NO, while a name such as "Total Due" keeps its case.
            shape.names << (plain.match(name).hasMatch() ? name.toUpper() : name);
            // Null for a column that is an expression, as views may have; its type is then derived
            // from an empty declaration.
            const char* decl = sqlite3_column_decltype(stmt, c);
            shape.types << TypeOfDeclared(decl ? QString::fromUtf8(decl) : QString());
        }
    }
    sqlite3_finalize(stmt);
    if (shape.exists)
        ReadDeclarations(m_db, engineName, shape);
    if (shape.exists) {
        std::lock_guard lock(m_mutex);
        m_tables.insert(engineName.toUpper(), shape);
    }
    return shape;
}

// Parsing happens under the lock, so an object is parsed once even when threads ask together. If
// Parse throws, nothing is cached.
Items CatalogData::Body(const CatalogObject& object) const
{
    const QString key = object.owner + u'\x1f' + object.name;
    std::lock_guard lock(m_mutex);
    auto it = m_bodies.find(key);
    if (it == m_bodies.end())
        it = m_bodies.insert(key, Parse(object.body, true));
    return *it;
}

std::vector<Items> CatalogData::BodyStatements(const CatalogObject& object) const
{
    const QString key = object.owner + u'\x1f' + object.name;
    std::lock_guard lock(m_mutex);
    auto it = m_bodyStatements.find(key);
    if (it == m_bodyStatements.end()) {
        const Items all = Parse(object.body, true);
        // Starts with one empty statement to fill, and each semicolon opens another. "X; Y;" gives
        // X, Y and an empty one, which is removed below along with those from doubled semicolons.
        std::vector<Items> statements(1);
        for (const Item& item : all) {
            if (item.kind == Tok::Semicolon)
                statements.emplace_back();
            else
                statements.back().push_back(item);
        }
        std::erase_if(statements, [](const Items& s) { return s.empty(); });
        it = m_bodyStatements.insert(key, statements);
    }
    return *it;
}

// The outer optional is empty when nothing was recorded for the routine yet; an empty inner one
// means it was recorded as having no type.
std::optional<std::optional<ColumnType>> CatalogData::RoutineType(const CatalogObject& object) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_routineTypes.constFind(object.owner + u'\x1f' + object.name);
    if (it == m_routineTypes.constEnd())
        return std::nullopt;
    return *it;
}

void CatalogData::SetRoutineType(const CatalogObject& object, std::optional<ColumnType> type) const
{
    std::lock_guard lock(m_mutex);
    m_routineTypes.insert(object.owner + u'\x1f' + object.name, type);
}

} // namespace oracle::sql
