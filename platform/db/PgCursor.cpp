#include "platform/db/PgCursor.h"

#include "platform/core/Exception.h"
#include "platform/db/TDatabase.h"
#include "platform/db/oracle/Lexer.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <cmath>

namespace {

TFieldType fieldTypeOf(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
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

QString timestampLiteral(const QDateTime& value)
{
    return QStringLiteral("CAST('%1' AS timestamp(0))")
        .arg(value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

} // namespace

PgCursor::PgCursor(TDatabase& db, const QString& text, QString label)
    : m_db(db), m_profile(*db.ServerProfile()), m_label(std::move(label)),
      m_loggable(oracle::Profile::MaskSecrets(text)), m_query(db.Connection())
{
    try {
        m_translation = m_profile.Translate(text);
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(e.Message(), m_loggable);
    }
    m_query.setForwardOnly(true);
}

QString PgCursor::literal(const Variant& value) const
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            throw EDatabaseError(QStringLiteral("ORA-01722: invalid number"), m_loggable);
        const QString text =
            value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                ? QString::number(number, 'g', QLocale::FloatingPointShortest)
                : QString::number(value.toLongLong());
        return number < 0 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? timestampLiteral(dt) : QStringLiteral("NULL");
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? timestampLiteral(QDateTime(d, QTime(0, 0))) : QStringLiteral("NULL");
    }
    case QMetaType::QByteArray:
        return QStringLiteral("decode('%1', 'hex')")
            .arg(QString::fromLatin1(value.toByteArray().toHex()));
    default: {
        const QString text = value.toString();
        if (text.isEmpty())
            return QStringLiteral("NULL"); // '' is null
        if (text.contains(QChar(0)))
            throw EDatabaseError(QStringLiteral("ORA-01722: invalid character in text"),
                                 m_loggable);
        return oracle::sql::QuoteString(text);
    }
    }
}

// The statement with each '?' (outside literals and quoted names) replaced by its value.
QString PgCursor::withValues(const oracle::Statement& statement, const ParamLookup& param) const
{
    if (statement.params.isEmpty())
        return statement.sql;
    QString out;
    const QString& sql = statement.sql;
    out.reserve(sql.size() + 16 * statement.params.size());
    int next = 0;
    QChar quote;
    for (QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
        } else if (c == u'?' && next < statement.params.size()) {
            out += literal(param(statement.params[next++]));
        } else {
            out += c;
        }
    }
    return out;
}

void PgCursor::fail(const QSqlError& error, const QString& sql) const
{
    QString server = error.databaseText().trimmed();
    if (server.isEmpty())
        server = error.text().trimmed();
    if (server.startsWith(QLatin1String("ERROR:")))
        server = server.mid(6).trimmed();
    const QString firstLine = server.section(u'\n', 0, 0);
    const QString oracleLine = m_profile.ErrorText(error.nativeErrorCode(), firstLine, sql);
    const QString text = oracleLine == firstLine ? server : oracleLine + u'\n' + server;
    throw EDatabaseError(text, m_loggable);
}

void PgCursor::run(QSqlQuery& query, const QString& sql)
{
    if (!query.exec(sql))
        fail(query.lastError(), sql);
}

void PgCursor::control(const char* sql)
{
    QSqlQuery query(m_db.Connection());
    if (!query.exec(QString::fromLatin1(sql)))
        fail(query.lastError(), QString::fromLatin1(sql));
}

void PgCursor::checkRole()
{
    const oracle::RoleCheck& role = *m_translation.role;
    QSqlQuery query(m_db.Connection());
    const QString sql = QStringLiteral("SELECT valmo.verifica_papel(%1, %2)")
                            .arg(literal(role.role), literal(role.password));
    if (!query.exec(sql) || !query.next())
        throw EDatabaseError(
            QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(role.role),
            m_loggable);
    switch (query.value(0).toInt()) {
    case 0:
        return;
    case 1:
        throw EDatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role "
                                            "'%1'")
                                 .arg(role.role),
                             m_loggable);
    default:
        throw EDatabaseError(
            QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(role.role),
            m_loggable);
    }
}

QList<FieldDef> PgCursor::open(const ParamLookup& param)
{
    if (!m_translation.returnsRows || m_translation.statements.size() != 1)
        throw EDatabaseError(
            QStringLiteral("%1: The statement does not return a result set").arg(m_label),
            m_loggable);
    close();
    const oracle::Statement& statement = m_translation.statements.front();
    const QString sql = withValues(statement, param);
    // The driver streams one result set at a time per connection: the others are read on first.
    m_db.releaseReadSnapshots();
    m_savepoint = m_db.InTransaction();
    if (m_savepoint)
        control("SAVEPOINT erp_statement");
    if (!m_query.exec(sql)) {
        const QSqlError error = m_query.lastError();
        if (m_savepoint) {
            control("ROLLBACK TO SAVEPOINT erp_statement");
            control("RELEASE SAVEPOINT erp_statement");
        }
        m_savepoint = false;
        fail(error, sql);
    }
    if (m_savepoint) {
        control("RELEASE SAVEPOINT erp_statement");
        m_savepoint = false;
    }
    const QSqlRecord record = m_query.record();
    const bool named = statement.columnNames.size() == record.count();
    QList<FieldDef> defs;
    m_types.clear();
    for (int i = 0; i < record.count(); ++i) {
        m_types.push_back(
            fieldTypeOf(static_cast<QMetaType::Type>(record.field(i).metaType().id())));
        const QString name = named && !statement.columnNames[i].isEmpty()
                                 ? statement.columnNames[i]
                                 : oracle::PgProfile::ColumnName(record.fieldName(i));
        defs.append({name, m_types.back()});
    }
    m_open = true;
    return defs;
}

bool PgCursor::fetch(RowStore::Writer& row)
{
    if (!m_open)
        return false;
    if (!m_query.next()) {
        const QSqlError error = m_query.lastError();
        close();
        if (error.isValid())
            fail(error, m_translation.statements.front().sql);
        return false;
    }
    for (size_t i = 0; i < m_types.size(); ++i) {
        const QVariant value = m_query.value(static_cast<int>(i));
        if (value.isNull()) {
            row.addNull();
        } else if (m_types[i] == TFieldType::ftFloat) {
            row.addNumber(value.toDouble());
        } else if (m_types[i] == TFieldType::ftString) {
            const QString text = value.toString();
            if (text.isEmpty())
                row.addNull();
            else
                row.addText(text);
        } else {
            row.add(value, m_types[i]);
        }
    }
    return true;
}

void PgCursor::close()
{
    if (m_open)
        m_query.finish();
    m_open = false;
}

int PgCursor::exec(const ParamLookup& param)
{
    close();
    if (m_translation.role) {
        m_db.releaseReadSnapshots();
        checkRole();
        return 0;
    }
    const auto& statements = m_translation.statements;
    if (statements.isEmpty())
        return 0;
    m_db.releaseReadSnapshots();
    // One statement outside a transaction is atomic by itself; anything else runs inside a
    // savepoint (a transaction of its own when none is active).
    const bool inTransaction = m_db.InTransaction();
    const bool own = !inTransaction && statements.size() > 1;
    const bool guarded = inTransaction || own;
    if (own)
        control("BEGIN");
    if (guarded)
        control("SAVEPOINT erp_statement");
    int affected = 0;
    try {
        for (const oracle::Statement& statement : statements) {
            run(m_query, withValues(statement, param));
            if (!m_query.isSelect())
                affected += std::max(0, m_query.numRowsAffected());
            m_query.finish();
        }
    } catch (...) {
        m_query.finish();
        if (guarded) {
            try {
                control("ROLLBACK TO SAVEPOINT erp_statement");
                control("RELEASE SAVEPOINT erp_statement");
                if (own)
                    control("COMMIT");
            } catch (...) {
            }
        }
        throw;
    }
    if (guarded)
        control("RELEASE SAVEPOINT erp_statement");
    if (own)
        control("COMMIT");
    return affected;
}
