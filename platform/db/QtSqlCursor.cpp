/*
 * Runs one prepared statement through Qt SQL, either as a result set read forward or as a command.
 * The constructor prepares the text once; open() and exec() then close what was open, bind the
 * values by name and execute, so one cursor can run repeatedly. open() records a type per column,
 * which fetch() uses to write each row. Errors leave through fail(), which masks the statement
 * text.
 */
#include "platform/db/QtSqlCursor.h"

#include "platform/core/Exception.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/oracle/OracleProfile.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace {

TFieldType fieldTypeOf(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return TFieldType::ftFloat;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return TFieldType::ftDateTime;
    case QMetaType::QByteArray:
        return TFieldType::ftBlob;
    default:
        return TFieldType::ftString;
    }
}

} // namespace

QtSqlCursor::QtSqlCursor(TDatabase& db, const QString& text, QString label)
    : m_query(db.Connection()), m_text(text), m_label(std::move(label)),
      m_params(ParseParamNames(text))
{
    // Set before preparing, so that the driver need not keep rows already passed.
    m_query.setForwardOnly(true);
    if (!m_query.prepare(text))
        fail(m_query.lastError());
}

void QtSqlCursor::fail(const QSqlError& error) const
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    throw EDatabaseError(text, oracle::Profile::MaskSecrets(m_text));
}

void QtSqlCursor::bind(const ParamLookup& param)
{
    for (const QString& name : std::as_const(m_params))
        m_query.bindValue(QLatin1Char(':') + name, param(name));
}

QList<FieldDef> QtSqlCursor::open(const ParamLookup& param)
{
    close();
    bind(param);
    if (!m_query.exec())
        fail(m_query.lastError());
    if (!m_query.isSelect())
        throw EDatabaseError(
            QStringLiteral("%1: The statement does not return a result set").arg(m_label),
            oracle::Profile::MaskSecrets(m_text));
    // The definitions and m_types are built in step, as fetch() pairs value i with type i.
    const QSqlRecord record = m_query.record();
    QList<FieldDef> defs;
    m_types.clear();
    for (int i = 0; i < record.count(); ++i) {
        m_types.push_back(
            fieldTypeOf(static_cast<QMetaType::Type>(record.field(i).metaType().id())));
        defs.append({record.fieldName(i).toUpper(), m_types.back()});
    }
    m_open = true;
    return defs;
}

bool QtSqlCursor::fetch(RowStore::Writer& row)
{
    if (!m_open)
        return false;
    if (!m_query.next()) {
        // next() returns false both at the end and on a failure; the error is copied before
        // close() touches the query, and decides which it was.
        const QSqlError error = m_query.lastError();
        close();
        if (error.isValid())
            fail(error);
        return false;
    }
    // Dates are calendar values: the driver's local date-times keep their wall clock.
    for (size_t i = 0; i < m_types.size(); ++i)
        row.add(m_query.value(static_cast<int>(i)), m_types[i]);
    return true;
}

void QtSqlCursor::close()
{
    // finish() frees the result but keeps the statement prepared for another run.
    if (m_open)
        m_query.finish();
    m_open = false;
}

int QtSqlCursor::exec(const ParamLookup& param)
{
    close();
    bind(param);
    if (!m_query.exec())
        fail(m_query.lastError());
    // The count must be read while the query is active. Drivers give -1 when it is unknown, which
    // is returned as 0.
    const int affected = m_query.numRowsAffected();
    m_query.finish();
    return affected > 0 ? affected : 0;
}
