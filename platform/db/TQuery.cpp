#include "platform/db/TQuery.h"

#include "platform/core/Exception.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"
#include "platform/db/oracle/OracleProfile.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

void TParam::SetAsDateTime(TDateTime value)
{
    m_value = datetime::ToQDateTime(value);
}

QStringList ParseParamNames(const QString& sql)
{
    QStringList names;
    const int n = static_cast<int>(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            for (++i; i < n && sql[i] != c; ++i) {
            }
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char(':') && i + 1 < n) {
            if (i > 0 && sql[i - 1] == QLatin1Char(':'))
                continue;
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') ||
                             sql[j] == QLatin1Char('$') || sql[j] == QLatin1Char('#')))
                ++j;
            if (j > i + 1) {
                const QString name = sql.mid(i + 1, j - i - 1);
                if (!names.contains(name, Qt::CaseInsensitive))
                    names.append(name);
                i = j - 1;
            }
        }
    }
    return names;
}

TQuery::TQuery()
{
    m_sql.OnChange = [this] { rebuildParams(); };
}

TQuery::~TQuery()
{
    try {
        Close();
    } catch (...) {
    }
    releasePrepared();
}

void TQuery::rebuildParams()
{
    if (Active())
        Close();
    releasePrepared();
    std::vector<std::unique_ptr<TParam>> params;
    for (const QString& name : ParseParamNames(statementText()))
        params.push_back(std::make_unique<TParam>(name));
    m_params = std::move(params);
}

TParam* TQuery::FindParam(const QString& name)
{
    for (const auto& param : m_params)
        if (param->Name().compare(name, Qt::CaseInsensitive) == 0)
            return param.get();
    return nullptr;
}

TParam& TQuery::ParamByName(const QString& name)
{
    TParam* param = FindParam(name);
    if (!param)
        throw EDatabaseError(QStringLiteral("%1: Parameter '%2' not found")
                                 .arg(Name.isEmpty() ? QStringLiteral("Query") : Name, name));
    return *param;
}

TDatabase& TQuery::Database() const
{
    TDatabase* db = TDatabase::Find(DatabaseName);
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: %1").arg(DatabaseName));
    if (!db->Connected())
        db->Open();
    return *db;
}

void TQuery::fail(const QSqlError& error) const
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    throw EDatabaseError(text, oracle::Profile::MaskSecrets(statementText()));
}

void TQuery::prepare(QSqlQuery& query, const QString& sql) const
{
    if (!query.prepare(sql))
        fail(query.lastError());
}

const Variant& TQuery::boundValue(const QString& name)
{
    TParam* param = FindParam(name);
    if (!param)
        throw EDatabaseError(QStringLiteral("ORA-01008: not all variables bound (%1)").arg(name),
                             oracle::Profile::MaskSecrets(statementText()));
    return param->Value();
}

void TQuery::bind(QSqlQuery& query, const QStringList& names)
{
    for (const QString& name : names)
        query.bindValue(QLatin1Char(':') + name, boundValue(name));
}

void TQuery::bind(SqliteStatement& statement, const QStringList& names)
{
    for (int i = 0; i < names.size(); ++i)
        statement.Bind(i, oracle::Profile::ToEngine(boundValue(names[i])));
}

static TFieldType fieldTypeOf(oracle::ColumnType type)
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

QList<TDataSet::FieldDef> TQuery::openEmbedded(TDatabase& db, const QString& text)
{
    const oracle::Translation translation = db.Profile()->Translate(text);
    if (!translation.returnsRows || translation.statements.size() != 1)
        throw EDatabaseError(QStringLiteral("%1: The statement does not return a result set")
                                 .arg(Name.isEmpty() ? QStringLiteral("Query") : Name),
                             oracle::Profile::MaskSecrets(text));
    const oracle::Statement& statement = translation.statements.first();
    m_embeddedCursor = std::make_unique<SqliteStatement>(db.EmbeddedHandle(), statement.sql,
                                                         oracle::Profile::MaskSecrets(text));
    bind(*m_embeddedCursor, statement.params);
    QList<FieldDef> defs;
    const int columns = m_embeddedCursor->ColumnCount();
    for (int i = 0; i < columns; ++i) {
        const oracle::ColumnInfo info =
            db.Profile()->Describe(m_embeddedCursor->Handle(), i, statement);
        m_columnTypes.append(static_cast<int>(info.type));
        defs.append({info.name, fieldTypeOf(info.type)});
    }
    return defs;
}

void TQuery::run(QSqlQuery& query) const
{
    if (!query.exec())
        fail(query.lastError());
}

QList<TDataSet::FieldDef> TQuery::OpenCursor()
{
    TDatabase& db = Database();
    const QString text = statementText();
    m_cursor = std::make_unique<QSqlQuery>(db.Connection());
    m_cursor->setForwardOnly(true);
    QList<FieldDef> defs;
    m_columnTypes.clear();
    m_embeddedCursor.reset();
    try {
        if (db.Embedded()) {
            m_cursor.reset();
            defs = openEmbedded(db, text);
        } else {
            prepare(*m_cursor, text);
            bind(*m_cursor, ParseParamNames(text));
            run(*m_cursor);
            const QSqlRecord record = m_cursor->record();
            for (int i = 0; i < record.count(); ++i) {
                TFieldType type = TFieldType::ftString;
                switch (record.field(i).metaType().id()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::Double:
                    type = TFieldType::ftFloat;
                    break;
                case QMetaType::QDate:
                case QMetaType::QDateTime:
                    type = TFieldType::ftDateTime;
                    break;
                case QMetaType::QByteArray:
                    type = TFieldType::ftBlob;
                    break;
                default:
                    break;
                }
                defs.append({record.fieldName(i).toUpper(), type});
            }
        }
    } catch (...) {
        m_cursor.reset();
        m_embeddedCursor.reset();
        throw;
    }
    registerWith(db);
    return defs;
}

bool TQuery::FetchRow(Variant* values)
{
    if (m_embeddedCursor) {
        if (!m_embeddedCursor->Step())
            return false;
        const int columns = static_cast<int>(m_columnTypes.size());
        for (int i = 0; i < columns; ++i)
            values[i] =
                m_embeddedCursor->Column(i, static_cast<oracle::ColumnType>(m_columnTypes[i]));
        return true;
    }
    if (!m_cursor)
        return false;
    if (!m_cursor->next()) {
        const QSqlError error = m_cursor->lastError();
        if (error.isValid())
            fail(error);
        return false;
    }
    for (int i = 0; i < FieldCount(); ++i)
        values[i] = m_cursor->value(i);
    return true;
}

void TQuery::registerWith(TDatabase& db)
{
    if (m_registeredWith == &db)
        return;
    if (m_registeredWith)
        m_registeredWith->UnregisterDataSet(this);
    db.RegisterDataSet(this);
    m_registeredWith = &db;
}

void TQuery::unregisterIfIdle()
{
    if (m_registeredWith && !m_cursor && !m_embeddedCursor && m_prepared.empty()) {
        m_registeredWith->UnregisterDataSet(this);
        m_registeredWith = nullptr;
    }
}

void TQuery::CloseCursor()
{
    m_cursor.reset();
    m_embeddedCursor.reset();
    unregisterIfIdle();
}

void TQuery::releasePrepared()
{
    m_prepared.clear();
    m_preparedConnection.clear();
    unregisterIfIdle();
}

void TQuery::ReleaseResources()
{
    Close();
    releasePrepared();
}

void TQuery::prepareForExec(TDatabase& db)
{
    const QString connection = db.Connection().connectionName();
    if (!m_prepared.empty() && m_preparedConnection == connection)
        return;
    releasePrepared();
    const QString text = statementText();
    if (db.Embedded()) {
        const oracle::Translation translation = db.Profile()->Translate(text);
        for (const oracle::Statement& statement : translation.statements)
            m_prepared.push_back(
                {nullptr,
                 std::make_unique<SqliteStatement>(db.EmbeddedHandle(), statement.sql,
                                                   oracle::Profile::MaskSecrets(text)),
                 statement.params});
    } else {
        Prepared p{std::make_unique<QSqlQuery>(db.Connection()), nullptr, ParseParamNames(text)};
        prepare(*p.query, text);
        m_prepared.push_back(std::move(p));
    }
    m_preparedConnection = connection;
    registerWith(db);
}

void TQuery::ExecSQL()
{
    TDatabase& db = Database();
    prepareForExec(db);
    m_rowsAffected = 0;
    try {
        for (Prepared& p : m_prepared) {
            if (p.embedded) {
                bind(*p.embedded, p.params);
                while (p.embedded->Step()) {
                }
                m_rowsAffected += p.embedded->Changes();
                p.embedded->Reset();
                continue;
            }
            bind(*p.query, p.params);
            run(*p.query);
            const int affected = p.query->numRowsAffected();
            if (affected > 0)
                m_rowsAffected += affected;
            p.query->finish();
        }
    } catch (...) {
        releasePrepared();
        throw;
    }
}
