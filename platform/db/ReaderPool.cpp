/*
 * Lends read-only SQLite connections on the writer's database file, each carrying copies of the
 * writer's temporary tables and views. create() gives no pool unless the main database is a file
 * in WAL mode. acquire() picks or opens a reader and, when the writer's temporary data version
 * differs from the one last copied, lets copySession() rebuild its temporary objects before the
 * lease. Readers and writer share one thread, as the connections are opened without a mutex.
 */
#include "platform/db/ReaderPool.h"

#include "platform/core/Exception.h"
#include "platform/db/oracle/SqliteProfile.h"

#include <QList>
#include <sqlite3.h>

namespace {

// A statement prepared for one pass, finalised on every way out.
class OneShot
{
public:
    OneShot(sqlite3* db, const QByteArray& sql) : m_db(db)
    {
        // If preparation fails, the constructor throws and the destructor does not run; nothing
        // leaks, since SQLite leaves the statement null on an error.
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &m_stmt,
                               nullptr) != SQLITE_OK)
            fail();
    }
    ~OneShot() { sqlite3_finalize(m_stmt); }
    OneShot(const OneShot&) = delete;
    OneShot& operator=(const OneShot&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail();
        return rc == SQLITE_ROW;
    }
    QByteArray text(int column) const
    {
        // The bytes are copied, because SQLite's pointer dies with the next step.
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                          sqlite3_column_bytes(m_stmt, column));
    }

private:
    [[noreturn]] void fail() const
    {
        throw EDatabaseError(oracle::SqliteProfile::ErrorText(
            sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db))));
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

void exec(sqlite3* db, const QByteArray& sql)
{
    OneShot statement(db, sql);
    while (statement.step()) {
    }
}

QByteArray quoted(const QByteArray& name)
{
    QByteArray text = name;
    // A quote inside the name is doubled: a"b becomes "a""b".
    return '"' + text.replace('"', "\"\"") + '"';
}

// A temporary object as the engine keeps its text ("CREATE TABLE T(...)", without TEMP).
struct TempObject
{
    QByteArray type;
    QByteArray name;
    QByteArray sql;
    // Equality includes the SQL text, so a table recreated with other columns counts as a
    // different object and is rebuilt.
    bool operator==(const TempObject&) const = default;
};

// Tables, then views; a reader needs no indexes or triggers, as it never writes them.
QList<TempObject> tempObjects(sqlite3* db)
{
    QList<TempObject> objects;
    // The comparison gives 0 for tables and 1 for views, and rowid orders the objects within each
    // group.
    OneShot list(db, "SELECT type, name, sql FROM temp.sqlite_master "
                     "WHERE type IN ('table', 'view') AND sql IS NOT NULL "
                     "ORDER BY type = 'view', rowid");
    while (list.step())
        objects.append({list.text(0), list.text(1), list.text(2)});
    return objects;
}

unsigned tempDataVersion(sqlite3* db)
{
    unsigned version = 0;
    if (sqlite3_file_control(db, "temp", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return 0; // no temporary database yet
    return version;
}

bool inWalMode(sqlite3* db)
{
    OneShot mode(db, "PRAGMA main.journal_mode");
    // In WAL mode a reader keeps its snapshot while the writer commits, so an open result set does
    // not block it.
    return mode.step() && mode.text(0).compare("wal", Qt::CaseInsensitive) == 0;
}

} // namespace

std::unique_ptr<ReaderPool> ReaderPool::create(sqlite3* writer, int busyTimeoutMs)
{
    const char* file = writer ? sqlite3_db_filename(writer, "main") : nullptr;
    // SQLite gives an empty file name for an in-memory or temporary database, which a second
    // connection could not open.
    if (!file || !*file || !inWalMode(writer))
        return nullptr;
    return std::unique_ptr<ReaderPool>(new ReaderPool(writer, QByteArray(file), busyTimeoutMs));
}

ReaderPool::ReaderPool(sqlite3* writer, QByteArray path, int busyTimeoutMs)
    : m_writer(writer), m_path(std::move(path)), m_busyTimeoutMs(busyTimeoutMs)
{
}

ReaderPool::~ReaderPool()
{
    for (const Reader& reader : m_readers)
        sqlite3_close_v2(reader.handle); // after any statement still prepared on it
}

ReaderPool::Reader& ReaderPool::open()
{
    sqlite3* handle = nullptr;
    // Used on the writer's thread only, as the writer itself (Qt's driver opens it without a
    // mutex): no lock around every call into the engine.
    const int rc = sqlite3_open_v2(m_path.constData(), &handle,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // it is null when memory ran out, so the text then comes from the code. The message is
        // taken before the close.
        const QString text = oracle::SqliteProfile::ErrorText(
            handle ? sqlite3_extended_errcode(handle) : rc,
            QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc)));
        sqlite3_close(handle);
        throw EDatabaseError(text);
    }
    try {
        sqlite3_extended_result_codes(handle, 1);
        oracle::SqliteProfile::InstallConnection(handle);
        sqlite3_busy_timeout(handle, m_busyTimeoutMs);
    } catch (...) {
        // The handle is not in m_readers yet, so the destructor would not close it.
        sqlite3_close(handle);
        throw;
    }
    m_readers.push_back({handle});
    return m_readers.back();
}

sqlite3* ReaderPool::acquire(sqlite3* preferred)
{
    Reader* chosen = nullptr;
    for (Reader& reader : m_readers) {
        if (reader.leased)
            continue;
        // The preferred reader wins if it is free; otherwise the first free one is kept. A null
        // preference matches none.
        if (reader.handle == preferred) {
            chosen = &reader;
            break;
        }
        if (!chosen)
            chosen = &reader;
    }
    if (!chosen)
        chosen = &open();
    const unsigned version = tempDataVersion(m_writer);
    // Version 0 means the version could not be read, so the session is copied each time. If
    // copying throws, the reader stays unleased and keeps its old version.
    if (!chosen->synced || chosen->sessionVersion != version || version == 0) {
        copySession(*chosen);
        chosen->synced = true;
        chosen->sessionVersion = version;
    }
    chosen->leased = true;
    return chosen->handle;
}

void ReaderPool::release(sqlite3* reader)
{
    for (Reader& entry : m_readers)
        if (entry.handle == reader)
            entry.leased = false;
}

void ReaderPool::copySession(Reader& reader)
{
    const QList<TempObject> wanted = tempObjects(m_writer);
    const QList<TempObject> present = tempObjects(reader.handle);
    // The savepoint makes the whole copy one unit. The temporary database stays writable although
    // the reader was opened read-only.
    exec(reader.handle, "SAVEPOINT ERP_SESSION");
    try {
        // Triggers go first, so that none fires while rows are deleted and inserted below.
        OneShot triggers(reader.handle,
                         "SELECT name FROM temp.sqlite_master WHERE type = 'trigger'");
        while (triggers.step())
            exec(reader.handle, "DROP TRIGGER IF EXISTS temp." + quoted(triggers.text(0)));
        // Going backwards drops views before the tables, and newer objects before older ones.
        for (auto it = present.crbegin(); it != present.crend(); ++it)
            if (!wanted.contains(*it))
                exec(reader.handle, "DROP " + it->type + " IF EXISTS temp." + quoted(it->name));
        for (const TempObject& object : wanted) {
            // sizeof counts the terminating zero, so 8 - 1 = 7 characters are cut: "CREATE TABLE
            // T(A)" becomes "CREATE TEMP TABLE T(A)".
            if (!present.contains(object)) // "CREATE TABLE ..." made "CREATE TEMP TABLE ..."
                exec(reader.handle, "CREATE TEMP " + object.sql.mid(int(sizeof("CREATE ")) - 1));
            if (object.type != "table")
                continue;
            const QByteArray table = "temp." + quoted(object.name);
            // A table that was already present keeps its definition but gets its rows anew.
            exec(reader.handle, "DELETE FROM " + table);
            OneShot rows(m_writer, "SELECT * FROM " + table);
            const int columns = sqlite3_column_count(rows.get());
            if (columns == 0)
                continue;
            QByteArray insert = "INSERT INTO " + table + " VALUES(?";
            // The first placeholder is already there, so 3 columns add two more: VALUES(?,?,?).
            // Values go by position, which works because both tables come from the same
            // definition.
            insert += QByteArray(",?").repeated(columns - 1) + ')';
            OneShot copy(reader.handle, insert);
            while (rows.step()) {
                // Columns count from 0 and parameters from 1. Binding the value itself keeps its
                // storage class, so numbers, blobs and nulls arrive unchanged.
                for (int i = 0; i < columns; ++i)
                    sqlite3_bind_value(copy.get(), i + 1, sqlite3_column_value(rows.get(), i));
                copy.step();
                // The insert must be reset before new values can be bound to it.
                sqlite3_reset(copy.get());
            }
        }
        exec(reader.handle, "RELEASE ERP_SESSION");
    } catch (...) {
        // ROLLBACK TO undoes the work but leaves the savepoint open, hence the RELEASE. The plain
        // sqlite3_exec reports no exception, so the original error is the one rethrown.
        sqlite3_exec(reader.handle, "ROLLBACK TO ERP_SESSION; RELEASE ERP_SESSION", nullptr,
                     nullptr, nullptr);
        throw;
    }
}
