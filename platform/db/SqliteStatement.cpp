/*
 * Prepares one SQL text on a SQLite connection, binds values, steps through rows and turns engine
 * errors into EDatabaseError. A run is bind, then step until it returns false, then reset before
 * binding again.
 */
#include "platform/db/SqliteStatement.h"

#include "platform/core/Exception.h"
#include "platform/db/Utf8.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql, QString loggable)
    : m_db(db), m_sql(sql), m_loggable(std::move(loggable))
{
    const QByteArray utf8 = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &m_stmt, nullptr);
    // A failed prepare leaves m_stmt null, so nothing leaks when the throw skips the destructor.
    if (rc != SQLITE_OK)
        fail();
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::fail()
{
    const int code = sqlite3_extended_errcode(m_db);
    m_errorCode = code;
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    throw EDatabaseError(oracle::SqliteProfile::ErrorText(code, message, m_sql), m_loggable);
}

void SqliteStatement::bind(int index, const Variant& value)
{
    // SQLite numbers parameters from 1, so index 0 binds parameter 1.
    const int position = index + 1;
    int rc = SQLITE_OK;
    if (variant::IsNull(value)) {
        rc = sqlite3_bind_null(m_stmt, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, position, value.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // The bytes are local to this case, so SQLITE_TRANSIENT makes the engine take its own
            // copy.
            rc = sqlite3_bind_blob(m_stmt, position, bytes.constData(),
                                   static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Kept with the statement until its next reset: the engine reads it in place.
            if (m_text.size() < static_cast<size_t>(position))
                m_text.resize(static_cast<size_t>(position));
            // Growing m_text moves the inner vectors but not their character buffers, so pointers
            // given for earlier parameters stay valid.
            std::vector<char>& text = m_text[static_cast<size_t>(index)];
            const QString string = value.toString();
            // The extra byte keeps text.data() non-null for an empty string; a null pointer would
            // bind NULL instead.
            text.resize(static_cast<size_t>(utf8::maxBytes(string.size())) + 1);
            const char* end = utf8::write(string, text.data());
            rc = sqlite3_bind_text(m_stmt, position, text.data(),
                                   static_cast<int>(end - text.data()), SQLITE_STATIC);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        fail();
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The failure's code and text stay with the connection until its next call.
    const int code = sqlite3_extended_errcode(m_db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    m_errorCode = code;
    throw EDatabaseError(oracle::SqliteProfile::ErrorText(code, message, m_sql), m_loggable);
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    // sqlite3_reset keeps bindings, so they are cleared separately; a parameter not bound again
    // then reads as NULL.
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

int SqliteStatement::changes() const
{
    // sqlite3_changes reports the connection's last write, possibly another statement's, so a
    // read-only statement answers 0.
    return sqlite3_stmt_readonly(m_stmt) ? 0 : sqlite3_changes(m_db);
}
