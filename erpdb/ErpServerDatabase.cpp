/*
 * Builds the ERP tables, rows and server code in a PostgreSQL database, using a throwaway SQLite
 * database as the description to copy from. CreateObjects drives it: it makes the SQLite file,
 * reads the catalog for the table list, turns each declaration into a CREATE TABLE, copies the
 * rows, runs the server script and writes a version table. HasErpObjects looks for that table
 * alone, which is enough because it commits in the same transaction as the rest. The setters at
 * the end change single settings and need the objects to exist.
 */
#include "erpdb/ErpServerDatabase.h"

#include "platform/core/Exception.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

// Stands outside the namespaces because Q_INIT_RESOURCE declares a global function and cannot be
// used inside one.
static void InitErpdbServerResources()
{
    Q_INIT_RESOURCE(erpdb);
}

namespace erpdb::server {
namespace {

// Written into valmo.erp_schema by CreateObjects. HasErpObjects tests only that the table exists,
// not which version it holds.
constexpr int kSchemaVersion = 1;

// Must be called before the query runs anything else, since the text comes from its last error.
[[noreturn]] void Fail(const QSqlQuery& query, const QString& what)
{
    throw EDatabaseError(what + QStringLiteral(": ") + query.lastError().databaseText().trimmed());
}

// For fixed SQL without bound values. The text goes to the server as it stands, so one call can
// carry a whole script of statements, as objects.sql needs.
void Exec(const QSqlDatabase& db, const QString& sql, const QString& what)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        Fail(query, what);
}

QString Resource(const QString& name)
{
    InitErpdbServerResources();
    QFile file(QStringLiteral(":/erpdb/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Missing ERP database resource %1").arg(name));
    return QString::fromUtf8(file.readAll());
}

// Runs `work` in a transaction: committed when it returns, rolled back when it throws.
template <typename Work> void InTransaction(QSqlDatabase db, Work&& work)
{
    // The handle is taken by value because transaction() and commit() are not const while callers
    // hold a const reference. Copies of a QSqlDatabase share one connection, so the caller's
    // queries run inside this transaction.
    if (!db.transaction())
        throw EDatabaseError(QStringLiteral("Cannot start a transaction: ") +
                             db.lastError().databaseText());
    try {
        work();
    } catch (...) {
        // The result of the rollback is ignored so that the exception from the work, which names
        // the real cause, is the one that reaches the caller.
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw EDatabaseError(QStringLiteral("Cannot commit: ") + db.lastError().databaseText());
}

// sqlite3_close refuses while statements are still open, so each SqliteStatement must be gone
// before its SqliteHandle. Here the statements are locals of helpers that return before
// CreateObjects drops the handle.
struct SqliteCloser
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

struct StatementCloser
{
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

SqliteStatement Prepare(sqlite3* db, const QString& sql)
{
    // Stays null when preparing fails, so there is nothing to finalize on the throwing path.
    // SQLite keeps its own copy of the SQL, so the UTF-8 temporary may die after the call.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw EDatabaseError(QStringLiteral("Cannot read the ERP description: ") +
                             QString::fromUtf8(sqlite3_errmsg(db)));
    return SqliteStatement(stmt);
}

QString Text(sqlite3_stmt* stmt, int column)
{
    // The pointer from SQLite is valid only until the next step or finalize; fromUtf8 copies the
    // text out. A NULL column gives a null pointer and so a null string.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}

// The server's type of a declared column type of the description.
QString ServerType(const QString& declared)
{
    const QString upper = declared.trimmed().toUpper();
    // Splits the name from its optional size: "number(10, 2)" is upper-cased, gives NUMBER and
    // "(10, 2)", loses the blank and ends as numeric(10,2). A declaration that does not match
    // leaves the base empty and falls through to text.
    static const QRegularExpression sized(QStringLiteral("^(\\w+)\\s*(\\(.*\\))?$"));
    const auto match = sized.match(upper);
    const QString base = match.captured(1);
    const QString size = match.captured(2).remove(u' ');
    if (base == QLatin1String("VARCHAR2") || base == QLatin1String("VARCHAR") ||
        base == QLatin1String("NVARCHAR2"))
        return QStringLiteral("varchar") + size;
    if (base == QLatin1String("CHAR"))
        return QStringLiteral("char") + size;
    if (base == QLatin1String("NUMBER") || base == QLatin1String("NUMERIC") ||
        base == QLatin1String("DECIMAL"))
        return QStringLiteral("numeric") + size;
    // SQLite integers hold up to 64 bits, so a narrower server type could reject copied values.
    if (base == QLatin1String("INTEGER") || base == QLatin1String("INT"))
        return QStringLiteral("bigint");
    // An Oracle DATE carries a time of day in whole seconds, which the server's date type would
    // cut off; timestamp(0) keeps it.
    if (base == QLatin1String("DATE") || base == QLatin1String("TIMESTAMP"))
        return QStringLiteral("timestamp(0)");
    if (base == QLatin1String("BLOB") || base == QLatin1String("RAW"))
        return QStringLiteral("bytea");
    return QStringLiteral("text");
}

// Both names are pasted into SQL unquoted or between plain quotes, so they must be simple
// identifiers.
struct Table
{
    QString source; // the embedded table
    QString target; // schema.table on the server
};

// The tables of the description that live in the database (not per session), by the catalog.
QList<Table> TablesOf(sqlite3* db)
{
    QList<Table> tables;
    // A catalog row with owner VALMO_FIS, object ABC and target xyz yields the source xyz and the
    // target valmo_fis.abc. Targets starting with "temp." are the per-session tables and are left
    // out.
    SqliteStatement stmt =
        Prepare(db, QStringLiteral("SELECT OWNER, OBJECT_NAME, TARGET FROM ORA_CATALOG "
                                   "WHERE OBJECT_TYPE = 'TABLE' AND TARGET NOT LIKE "
                                   "'temp.%' ORDER BY OWNER, OBJECT_NAME"));
    while (sqlite3_step(stmt.get()) == SQLITE_ROW)
        tables.append({Text(stmt.get(), 2),
                       Text(stmt.get(), 0).toLower() + u'.' + Text(stmt.get(), 1).toLower()});
    // Added by hand, apart from the catalog query. Copying its row carries the salt and hash over,
    // which is what makes the password returned by CreateObjects valid on the server.
    tables.append({QStringLiteral("ORA_ROLE"), QStringLiteral("valmo.ora_role")});
    return tables;
}

QString CreateTableSql(sqlite3* db, const Table& table)
{
    QString declaration;
    {
        SqliteStatement stmt =
            Prepare(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND "
                                       "name = '%1'")
                            .arg(table.source));
        if (sqlite3_step(stmt.get()) == SQLITE_ROW)
            declaration = Text(stmt.get(), 0);
    }
    QStringList columns;
    QStringList key;
    SqliteStatement info =
        Prepare(db, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM "
                                   "pragma_table_info('%1') ORDER BY cid")
                        .arg(table.source));
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
        const QString name = Text(info.get(), 0).toLower();
        const QString declared = Text(info.get(), 1);
        // The pk field is the column's position in the key, counted from 1, and 0 outside it. An
        // INTEGER key numbers itself in SQLite, so the server column becomes an identity: ID
        // INTEGER turns into "id bigint GENERATED BY DEFAULT AS IDENTITY".
        const bool rowId = sqlite3_column_int(info.get(), 4) > 0 &&
                           declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        QString column = name + u' ' + ServerType(declared);
        if (rowId)
            column += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
        // SQLite reports the default as the expression's source text, with string literals still
        // in quotes, so it can be appended unchanged. It must therefore be an expression that
        // PostgreSQL accepts too.
        if (sqlite3_column_type(info.get(), 3) != SQLITE_NULL)
            column += QStringLiteral(" DEFAULT ") + Text(info.get(), 3);
        if (sqlite3_column_int(info.get(), 2) != 0)
            column += QStringLiteral(" NOT NULL");
        columns << column;
        if (sqlite3_column_int(info.get(), 4) > 0)
            key << name;
    }
    if (!key.isEmpty()) {
        static const QRegularExpression named(
            QStringLiteral("CONSTRAINT\\s+(\\w+)\\s+PRIMARY\\s+KEY"),
            QRegularExpression::CaseInsensitiveOption);
        // "CONSTRAINT PK_ABC PRIMARY KEY" gives "CONSTRAINT pk_abc PRIMARY KEY(...)", keeping the
        // name known to the description. Without a match the server picks a name itself.
        const QString constraint = named.match(declaration).captured(1).toLower();
        columns << (constraint.isEmpty() ? QString()
                                         : QStringLiteral("CONSTRAINT ") + constraint + u' ') +
                       QStringLiteral("PRIMARY KEY(") + key.join(QStringLiteral(", ")) + u')';
    }
    // Both texts go into one arg() call, which fills the places in a single pass, so a percent
    // sign within a column default is not taken for a place marker.
    return QStringLiteral("CREATE TABLE %1(\n    %2)")
        .arg(table.target, columns.join(QStringLiteral(",\n    ")));
}

QVariant ValueOf(sqlite3_stmt* stmt, int column)
{
    // SQLite types each value, not the column, so the choice is made anew for every cell. Text,
    // including dates stored as text, is bound as a string for the server to convert to the
    // column's type.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                          sqlite3_column_bytes(stmt, column));
    default:
        return Text(stmt, column);
    }
}

void CopyRows(sqlite3* db, const QSqlDatabase& server, const Table& table)
{
    SqliteStatement rows = Prepare(db, QStringLiteral("SELECT * FROM %1").arg(table.source));
    const int count = sqlite3_column_count(rows.get());
    QStringList names;
    QStringList marks;
    // Names and marks come from the same result columns in the same order, so bind position i
    // below always belongs to name i.
    for (int i = 0; i < count; ++i) {
        names << QString::fromUtf8(sqlite3_column_name(rows.get(), i)).toLower();
        marks << QStringLiteral("?");
    }
    QSqlQuery insert(server);
    // Identity columns take the copied values as they are.
    if (!insert.prepare(QStringLiteral("INSERT INTO %1(%2) OVERRIDING SYSTEM VALUE VALUES (%3)")
                            .arg(table.target, names.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")))))
        Fail(insert, QStringLiteral("Cannot copy the rows of %1").arg(table.target));
    while (sqlite3_step(rows.get()) == SQLITE_ROW) {
        for (int i = 0; i < count; ++i)
            insert.bindValue(i, ValueOf(rows.get(), i));
        if (!insert.exec())
            Fail(insert, QStringLiteral("Cannot copy the rows of %1").arg(table.target));
    }
}

// The upper-case form is part of what is stored and compared: the same digest in lower case would
// be a different string.
QString Sha256Hex(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().toUpper());
}

} // namespace

QString DescriptionDigest()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A file that starts to feed the objects must be added here, or databases made from different
    // contents would share a digest. The order counts as well.
    for (const char* name : {"sql/schema.sql", "sql/catalog.sql", "sql/seed.sql",
                             "data/cst_pis_cofins.csv", "sql/postgresql/objects.sql"})
        hash.addData(Resource(QLatin1String(name)).toUtf8());
    // Twelve hex digits keep 48 of the 256 bits, enough to tell descriptions apart.
    return QString::fromLatin1(hash.result().toHex().left(12));
}

bool HasErpObjects(const QSqlDatabase& db)
{
    // to_regclass returns NULL for an unknown name instead of raising, so an empty database
    // answers false and only a real failure throws.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT to_regclass('valmo.erp_schema') IS NOT NULL")) ||
        !query.next())
        Fail(query, QStringLiteral("Cannot read the server's catalog"));
    return query.value(0).toBool();
}

QString CreateObjects(const QSqlDatabase& db)
{
    // Declared before the SQLite handle so that it is destroyed after it: the file is closed
    // first, then the folder is removed with it, also when an exception leaves the function.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw EDatabaseError(QStringLiteral("Cannot make a temporary folder: ") +
                             dir.errorString());
    const QString path = dir.filePath(QStringLiteral("description.db"));
    // The password exists in clear only in this return value; the file and the server tables hold
    // its salted hash.
    const QString password = erpdb::CreateDatabase(path);
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(raw);
        throw EDatabaseError(QStringLiteral("Cannot read the ERP description"));
    }
    const SqliteHandle description(raw);

    // PostgreSQL rolls back CREATE statements too, so a failure at any step leaves none of the
    // objects behind and the call can be repeated.
    InTransaction(db, [&] {
        Exec(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS orafce"),
             QStringLiteral("Cannot install the orafce extension"));
        // Without IF NOT EXISTS on purpose of the precondition: a schema already present makes the
        // call fail. Table targets take their schema from the catalog's owner, so another owner
        // would need its schema created here as well.
        Exec(db, QStringLiteral("CREATE SCHEMA valmo"), QStringLiteral("Cannot create a schema"));
        Exec(db, QStringLiteral("CREATE SCHEMA valmo_fis"),
             QStringLiteral("Cannot create a schema"));
        const QList<Table> tables = TablesOf(description.get());
        for (const Table& table : tables) {
            Exec(db, CreateTableSql(description.get(), table),
                 QStringLiteral("Cannot create %1").arg(table.target));
            CopyRows(description.get(), db, table);
        }
        // Runs after the copy because it refers to the finished tables, and its triggers must not
        // act on the copied rows.
        Exec(db, Resource(QStringLiteral("sql/postgresql/objects.sql")),
             QStringLiteral("Cannot create the ERP server objects"));
        Exec(db, QStringLiteral("CREATE TABLE valmo.erp_schema(version integer NOT NULL)"),
             QStringLiteral("Cannot mark the schema version"));
        Exec(
            db,
            QStringLiteral("INSERT INTO valmo.erp_schema(version) VALUES (%1)").arg(kSchemaVersion),
            QStringLiteral("Cannot mark the schema version"));
    });
    return password;
}

bool EnsureObjects(const QSqlDatabase& db, QString* newRolePassword)
{
    if (HasErpObjects(db))
        return false;
    const QString password = CreateObjects(db);
    // The only moment the new password can be handed over. When the objects already exist, the
    // caller's string stays untouched.
    if (newRolePassword)
        *newRolePassword = password;
    return true;
}

void SetRolePassword(const QSqlDatabase& db, const QString& password)
{
    // Checked before any SQL, so a refused password leaves the old one in force.
    if (password.isEmpty())
        throw EDatabaseError(QStringLiteral("The role password must not be empty"));
    QByteArray salt(16, Qt::Uninitialized);
    for (char& c : salt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    // The hash covers the salt's hex text, not its raw bytes: 16 bytes become 32 upper-case
    // characters, followed by the password. Whatever checks the password has to join them the same
    // way.
    const QString saltHex = QString::fromLatin1(salt.toHex().toUpper());
    QSqlQuery query(db);
    // The upsert works whether or not the role has a row, and swaps salt and hash together so that
    // they always match.
    if (!query.prepare(
            QStringLiteral("INSERT INTO valmo.ora_role(role, salt, password_hash) VALUES (?, ?, ?) "
                           "ON CONFLICT (role) DO UPDATE SET salt = EXCLUDED.salt, "
                           "password_hash = EXCLUDED.password_hash")))
        Fail(query, QStringLiteral("Cannot store the role password"));
    query.addBindValue(QString::fromLatin1(kRoleName));
    query.addBindValue(saltHex);
    query.addBindValue(Sha256Hex(saltHex + password));
    if (!query.exec())
        Fail(query, QStringLiteral("Cannot store the role password"));
}

void SetAccountingFailure(const QSqlDatabase& db, bool fail,
                          const QList<AccountingInconsistency>& inconsistencies)
{
    // The switch and the list change together; a failing insert also restores the previous switch
    // and rows.
    InTransaction(db, [&] {
        QSqlQuery query(db);
        if (!query.prepare(
                QStringLiteral("UPDATE valmo_fis.ctb_online_config SET falhar = ? WHERE id = 1")))
            Fail(query, QStringLiteral("Cannot set the online accounting"));
        query.addBindValue(fail ? 1 : 0);
        if (!query.exec())
            Fail(query, QStringLiteral("Cannot set the online accounting"));
        // Clears the earlier list first, so an empty `inconsistencies` leaves none recorded.
        Exec(db, QStringLiteral("DELETE FROM valmo_fis.ctb_online_inconsistencia"),
             QStringLiteral("Cannot set the online accounting"));
        QSqlQuery insert(db);
        if (!insert.prepare(QStringLiteral(
                "INSERT INTO valmo_fis.ctb_online_inconsistencia(codigo_empresa, data, chave, "
                "especie, documento, descricao_erro) VALUES (?, ?, ?, ?, ?, ?)")))
            Fail(insert, QStringLiteral("Cannot set the online accounting"));
        // Empty text is stored as NULL rather than as an empty string, as Oracle treats it.
        const auto text = [](const QString& value) {
            return value.isEmpty() ? QVariant() : QVariant(value);
        };
        for (const AccountingInconsistency& item : inconsistencies) {
            // addBindValue counts positions from the start again after each exec, so these six
            // calls must follow the column list of the insert.
            insert.addBindValue(item.codigoEmpresa);
            insert.addBindValue(item.data.isValid() ? QVariant(item.data.toString(
                                                          QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                                    : QVariant());
            insert.addBindValue(item.chave);
            insert.addBindValue(text(item.especie));
            insert.addBindValue(text(item.documento));
            insert.addBindValue(text(item.descricaoErro));
            if (!insert.exec())
                Fail(insert, QStringLiteral("Cannot set the online accounting"));
        }
    });
}

void SetUserRights(const QSqlDatabase& db, const QString& user, bool noInsert, bool noUpdate,
                   bool noDelete)
{
    if (user.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("No user given for the rights"));
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral(
            "INSERT INTO valmo.usuario_direito(usuario, no_insert, no_update, no_delete) "
            "VALUES (?, ?, ?, ?) ON CONFLICT (usuario) DO UPDATE SET "
            "no_insert = EXCLUDED.no_insert, no_update = EXCLUDED.no_update, "
            "no_delete = EXCLUDED.no_delete")))
        Fail(query, QStringLiteral("Cannot set the rights"));
    // Trimmed and upper-cased to form the key: " user1 " is stored as USER1, while "*" stays as it
    // is. A second call for the same user overwrites all three flags.
    query.addBindValue(user.trimmed().toUpper());
    query.addBindValue(noInsert ? 1 : 0);
    query.addBindValue(noUpdate ? 1 : 0);
    query.addBindValue(noDelete ? 1 : 0);
    if (!query.exec())
        Fail(query, QStringLiteral("Cannot set the rights"));
}

} // namespace erpdb::server
