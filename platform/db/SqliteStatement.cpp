#include "platform/db/SqliteStatement.h"

#include "platform/core/Exception.h"
#include "platform/db/Utf8InPlace.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql, QString loggable)
    : m_db(db), m_sql(sql), m_loggable(std::move(loggable))
{
    const QByteArray utf8 = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &m_stmt, nullptr);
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
    throw EDatabaseError(oracle::Profile::ErrorText(code, message, m_sql), m_loggable);
}

int SqliteStatement::bindText(int position, QStringView text)
{
    if (m_text.size() < static_cast<size_t>(position))
        m_text.resize(static_cast<size_t>(position));
    std::vector<char>& buffer = m_text[static_cast<size_t>(position - 1)];
    buffer.resize(static_cast<size_t>(utf8::maxBytes(text.size())) + 1);
    const char* end = utf8::encode(text, buffer.data());
    if (!end) {
        const QByteArray bytes = text.toUtf8();
        buffer.assign(bytes.begin(), bytes.end());
        buffer.push_back('\0');
        end = buffer.data() + bytes.size();
    }
    return sqlite3_bind_text(m_stmt, position, buffer.data(), static_cast<int>(end - buffer.data()),
                             SQLITE_STATIC);
}

int SqliteStatement::bindEngineValue(int position, const Variant& value)
{
    if (variant::IsNull(value))
        return sqlite3_bind_null(m_stmt, position);
    switch (value.typeId()) {
    case QMetaType::Double:
        return sqlite3_bind_double(m_stmt, position,
                                   *static_cast<const double*>(value.constData()));
    case QMetaType::Float:
        return sqlite3_bind_double(m_stmt, position, value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(m_stmt, position, value.toLongLong());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(m_stmt, position, bytes.constData(),
                                 static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QString:
        return bindText(position, *static_cast<const QString*>(value.constData()));
    default:
        return bindText(position, value.toString());
    }
}

void SqliteStatement::bind(int index, const Variant& value)
{
    const int position = index + 1;
    int rc = SQLITE_OK;
    switch (variant::IsNull(value) ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::UnknownType:
        rc = sqlite3_bind_null(m_stmt, position);
        break;
    case QMetaType::QString: { // the empty string is null, as in Oracle
        const auto& text = *static_cast<const QString*>(value.constData());
        rc = text.isEmpty() ? sqlite3_bind_null(m_stmt, position) : bindText(position, text);
        break;
    }
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
        rc = bindEngineValue(position, value); // already in the engine's form
        break;
    default:
        rc = bindEngineValue(position, oracle::Profile::ToEngine(value));
        break;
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
    throw EDatabaseError(oracle::Profile::ErrorText(code, message, m_sql), m_loggable);
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

int SqliteStatement::changes() const
{
    return sqlite3_stmt_readonly(m_stmt) ? 0 : sqlite3_changes(m_db);
}
