/*
 * Runs one translated statement text, either as a result set (open, then fetch until it returns
 * false) or through exec, which runs its steps in order. A result set opened while the writer is
 * in autocommit reads on a leased reader; inside a transaction, or without a pool, it reads on the
 * writer. The column types gathered at open decide how fetch stores each value. Both open and exec
 * close the previous result set first, so a cursor holds at most one read and one lease.
 */
#include "platform/db/SqliteCursor.h"

#include "platform/core/Exception.h"
#include "platform/db/ReaderPool.h"
#include "platform/db/TDatabase.h"

#include <sqlite3.h>

namespace {

TFieldType fieldTypeOf(oracle::ColumnType type)
{
    switch (type) {
    case oracle::ColumnType::Number:
        return TFieldType::ftFloat;
    case oracle::ColumnType::DateTime:
        return TFieldType::ftDateTime;
    case oracle::ColumnType::Blob:
        return TFieldType::ftBlob;
    case oracle::ColumnType::Text:
        break;
    }
    return TFieldType::ftString;
}

} // namespace

SqliteCursor::SqliteCursor(TDatabase& db, const QString& text, QString label)
    : m_db(db), m_handle(db.EmbeddedHandle()), m_label(std::move(label)),
      m_loggable(oracle::Profile::MaskSecrets(text))
{
    const oracle::Translation translation = db.Profile()->Translate(text);
    m_returnsRows = translation.returnsRows;
    for (const oracle::Statement& statement : translation.statements)
        m_steps.push_back({nullptr, statement});
    // A select that will read on a reader is prepared there; anything else here and now.
    if (!(m_returnsRows && m_steps.size() == 1 && db.Readers()))
        for (Step& step : m_steps)
            onConnection(step);
}

// Prepares the step on the writer at first use. A select meant for readers gets here only when
// opened inside a transaction or run by exec.
SqliteStatement& SqliteCursor::onConnection(Step& step)
{
    if (!step.statement)
        step.statement =
            std::make_unique<SqliteStatement>(m_handle, step.translated.sql, m_loggable);
    return *step.statement;
}

SqliteCursor::~SqliteCursor()
{
    close(); // gives its reader back
}

void SqliteCursor::bind(SqliteStatement& statement, const QStringList& names,
                        const ParamLookup& param)
{
    for (int i = 0; i < names.size(); ++i)
        statement.bind(i, oracle::SqliteProfile::ToEngine(param(names[i])));
}

// The cursor keeps one prepared statement per reader it has used, since a statement belongs to its
// connection. Only the first step matters here: open() refuses any other number of steps.
SqliteStatement& SqliteCursor::statementOn(sqlite3* reader)
{
    for (auto& [handle, statement] : m_readerStatements)
        if (handle == reader)
            return *statement;
    auto statement =
        std::make_unique<SqliteStatement>(reader, m_steps.front().translated.sql, m_loggable);
    m_readerStatements.emplace_back(reader, std::move(statement));
    return *m_readerStatements.back().second;
}

const QList<FieldDef>& SqliteCursor::describe(SqliteStatement& statement)
{
    const int columns = statement.columnCount();
    // A reopen reuses the definitions while the column count is unchanged; names and types are not
    // compared.
    if (m_fieldDefs.size() == columns && m_columnTypes.size() == columns)
        return m_fieldDefs;
    m_fieldDefs.clear();
    m_columnTypes.clear();
    for (int i = 0; i < columns; ++i) {
        const oracle::ColumnInfo info =
            m_db.Profile()->Describe(statement.handle(), i, m_steps.front().translated);
        m_columnTypes.append(info.type);
        m_fieldDefs.append({info.name, fieldTypeOf(info.type)});
    }
    return m_fieldDefs;
}

// Does nothing without a lease, so close() may call it at any time, even when there is no pool.
void SqliteCursor::releaseReader()
{
    if (m_reader)
        m_db.Readers()->release(m_reader);
    m_reader = nullptr;
}

QList<FieldDef> SqliteCursor::open(const ParamLookup& param)
{
    if (!m_returnsRows || m_steps.size() != 1)
        throw EDatabaseError(
            QStringLiteral("%1: The statement does not return a result set").arg(m_label),
            m_loggable);
    close();
    ReaderPool* readers = m_db.Readers();
    try {
        SqliteStatement* statement = nullptr;
        // Autocommit is off inside a transaction, whose uncommitted changes only the writer's own
        // connection can see.
        if (readers && sqlite3_get_autocommit(m_handle) != 0) {
            m_reader = readers->acquire(m_lastReader);
            // Outlives the lease, so the next open asks for the reader that already has this
            // statement prepared.
            m_lastReader = m_reader;
            statement = &statementOn(m_reader);
        } else {
            statement = &onConnection(m_steps.front());
        }
        bind(*statement, m_steps.front().translated.params, param);
        // Set before describe(), so that if it throws, close() still resets the statement.
        m_reading = statement;
        m_open = true;
        return describe(*statement);
    } catch (...) {
        close();
        throw;
    }
}

// Adds one value per column, in order, and leaves finish() or discard() to the caller. At the end
// or on a failed step the cursor closes itself, and later calls return false.
bool SqliteCursor::fetch(RowStore::Writer& row)
{
    if (!m_open)
        return false;
    SqliteStatement& statement = *m_reading;
    bool more = false;
    try {
        more = statement.step();
    } catch (...) {
        close();
        throw;
    }
    if (!more) {
        close(); // the read snapshot ends with the result set
        return false;
    }
    // One call into the statement per column; the value is read where it stands (this thread
    // owns the connection).
    sqlite3_stmt* stmt = statement.handle();
    const int columns = static_cast<int>(m_columnTypes.size());
    const oracle::ColumnType* const types = m_columnTypes.constData();
    for (int i = 0; i < columns; ++i) {
        const oracle::ColumnType type = types[i];
        const bool text = type == oracle::ColumnType::Text;
        sqlite3_value* value = sqlite3_column_value(stmt, i);
        // SQLite types each value, not the column, so the stored type is checked against the
        // column's type on every row.
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            row.addNull();
            break;
        case SQLITE_INTEGER:
            // Formatted from the 64-bit integer: by way of a double, 9007199254740993 would become
            // 9007199254740992.
            if (text)
                row.addText(QString::number(sqlite3_value_int64(value)));
            else
                row.addNumber(static_cast<double>(sqlite3_value_int64(value)));
            break;
        case SQLITE_FLOAT:
            if (text)
                row.add(oracle::SqliteProfile::FromEngine(sqlite3_value_double(value), type),
                        TFieldType::ftString);
            else
                row.addNumber(sqlite3_value_double(value));
            break;
        case SQLITE_BLOB: {
            // An empty blob gives a null pointer with size 0; the row writer copies nothing then.
            const auto* data = static_cast<const char*>(sqlite3_value_blob(value));
            const int size = sqlite3_value_bytes(value);
            if (text)
                row.addUtf8(data, size);
            else
                row.addBlob(data, size);
            break;
        }
        default: {
            const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
            // Asked for after sqlite3_value_text, so that it counts the bytes of the UTF-8 form.
            const int size = sqlite3_value_bytes(value);
            if (text) {
                row.addUtf8(data, size);
                break;
            }
            const Variant converted =
                oracle::SqliteProfile::FromEngine(QString::fromUtf8(data, size), type);
            // A number column's text that conversion leaves as a string is stored as text, not
            // forced into a double.
            if (type == oracle::ColumnType::Number && converted.typeId() != QMetaType::QString)
                row.addNumber(converted.toDouble());
            else
                row.add(converted, fieldTypeOf(type));
            break;
        }
        }
    }
    return true;
}

// May be called repeatedly. The reset comes before the release because a reader must go back to
// the pool with no read open.
void SqliteCursor::close()
{
    if (m_reading)
        m_reading->reset(); // ends the result set's read snapshot
    m_reading = nullptr;
    releaseReader();
    m_open = false;
}

// Covers the writer's statements; a reader's statement is reset by close().
void SqliteCursor::resetAll()
{
    for (Step& step : m_steps)
        if (step.statement)
            step.statement->reset();
}

void SqliteCursor::execControl(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_handle, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The code and message are both taken before the message is freed.
        const QString text = oracle::SqliteProfile::ErrorText(sqlite3_extended_errcode(m_handle),
                                                              QString::fromUtf8(error));
        sqlite3_free(error);
        throw EDatabaseError(text, QString::fromLatin1(sql));
    }
}

// Each step runs to its end before the next is bound, and the changes are summed: steps changing 3
// and 2 rows give 5. On a database error `failedCode` receives the statement's code before
// resetAll() resets it.
int SqliteCursor::runSteps(const ParamLookup& param, int& failedCode)
{
    int affected = 0;
    for (Step& step : m_steps) {
        SqliteStatement& statement = onConnection(step);
        try {
            bind(statement, step.translated.params, param);
            while (statement.step()) {
            }
        } catch (const EDatabaseError&) {
            failedCode = statement.errorCode();
            throw;
        }
        affected += statement.changes();
        statement.reset();
    }
    return affected;
}

int SqliteCursor::exec(const ParamLookup& param)
{
    close();
    // One statement is atomic by itself; several (a block) run inside a savepoint, which also
    // makes them one transaction when none is active.
    const bool block = m_steps.size() > 1;
    for (int attempt = 0;; ++attempt) {
        if (block)
            execControl("SAVEPOINT ERP_STATEMENT");
        int failedCode = 0;
        try {
            const int affected = runSteps(param, failedCode);
            if (block)
                execControl("RELEASE ERP_STATEMENT");
            return affected;
        } catch (const EDatabaseError&) {
            resetAll();
            // If SQLite has already rolled back the whole transaction, the savepoint is gone and
            // ROLLBACK TO would fail, hiding the first error. Otherwise ROLLBACK TO undoes the
            // work but leaves the savepoint in place, so RELEASE must follow.
            if (block && sqlite3_get_autocommit(m_handle) == 0) { // not already undone whole
                execControl("ROLLBACK TO ERP_STATEMENT");
                execControl("RELEASE ERP_STATEMENT");
            }
            // This code means the connection's read snapshot is older than the latest commit, so
            // waiting cannot help. Once snapshots are released, all steps run again from the
            // first, one time only; a second failure is thrown.
            if (attempt == 0 && failedCode == SQLITE_BUSY_SNAPSHOT && m_db.releaseReadSnapshots())
                continue;
            throw;
        }
    }
}
