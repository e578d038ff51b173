/*
 * Runs SQL text through a Cursor prepared for one database. A change of the text rescans it for
 * `:name` parameters and drops the cursor. Opening or executing finds the database by name,
 * connects it when needed, reuses or creates the cursor and hands it a callback that looks
 * parameter values up by name. When either fails, the cursor is discarded and the next attempt
 * prepares a new one.
 */
#include "platform/db/TQuery.h"

#include "platform/core/Exception.h"
#include "platform/db/Cursor.h"
#include "platform/db/TDatabase.h"
#include "platform/db/oracle/OracleProfile.h"

void TParam::SetAsDateTime(TDateTime value)
{
    m_value = datetime::ToQDateTime(value);
}

// Names that differ only in case count once, in their first spelling: "A = :Id OR B = :ID" gives
// just Id.
QStringList ParseParamNames(const QString& sql)
{
    QStringList names;
    const int n = static_cast<int>(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Stops on the closing quote, which the outer ++i then passes. A doubled quote closes
            // one literal and opens the next, so 'it''s :x' yields no parameter.
            for (++i; i < n && sql[i] != c; ++i) {
            }
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char(':') && i + 1 < n) {
            // The second colon of "::" starts no name, so "a::b" has no parameter.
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
    // An exception must not leave a destructor, and the cursor has to be released whether or not
    // closing succeeded.
    try {
        Close();
    } catch (...) {
    }
    releaseCursor();
}

QString TQuery::label() const
{
    return Name.isEmpty() ? QStringLiteral("Query") : Name;
}

// The parameters are created anew, so values set before a change of the text are lost: assign the
// text first, then the values.
void TQuery::rebuildParams()
{
    if (Active())
        Close();
    releaseCursor();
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
        throw EDatabaseError(QStringLiteral("%1: Parameter '%2' not found").arg(label(), name));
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

const Variant& TQuery::boundValue(const QString& name) const
{
    for (const auto& param : m_params) // as written first: the usual case, and cheap
        if (param->Name() == name)
            return param->Value();
    // The parameter list keeps one spelling per name, so a later `:ID` finds its value under `Id`
    // here.
    for (const auto& param : m_params)
        if (param->Name().compare(name, Qt::CaseInsensitive) == 0)
            return param->Value();
    throw EDatabaseError(QStringLiteral("ORA-01008: not all variables bound (%1)").arg(name),
                         oracle::Profile::MaskSecrets(statementText()));
}

Cursor& TQuery::cursorOn(TDatabase& db)
{
    // A connection frees its datasets' cursors when it closes, so a cursor made on the same
    // database is on its live connection.
    if (m_cursor && m_cursorDatabase == &db)
        return *m_cursor;
    // Leaves the former database before the new cursor is made. If create throws, both members
    // stay null and no registration is left behind.
    releaseCursor();
    m_cursor = Cursor::create(db, statementText(), label());
    m_cursorDatabase = &db;
    // The connection frees the cursor before it closes, and reads it to its end when it must.
    db.RegisterDataSet(this);
    return *m_cursor;
}

void TQuery::releaseCursor()
{
    m_cursor.reset();
    if (m_cursorDatabase)
        m_cursorDatabase->UnregisterDataSet(this);
    m_cursorDatabase = nullptr;
}

QList<TDataSet::FieldDef> TQuery::OpenCursor()
{
    Cursor& cursor = cursorOn(Database());
    try {
        return cursor.open(
            [this](const QString& name) -> const Variant& { return boundValue(name); });
    } catch (...) {
        releaseCursor();
        throw;
    }
}

bool TQuery::FetchRow(RowStore::Writer& row)
{
    return m_cursor && m_cursor->fetch(row);
}

void TQuery::CloseCursor()
{
    // The cursor is closed but kept, so opening again with the same text and database needs no new
    // one; releaseCursor drops it.
    if (m_cursor)
        m_cursor->close();
}

void TQuery::ReleaseResources()
{
    Close();
    releaseCursor();
}

bool TQuery::HoldsConnectionSnapshot() const
{
    return CanFetchMore() && m_cursor && m_cursor->holdsConnectionSnapshot();
}

void TQuery::ExecSQL()
{
    Cursor& cursor = cursorOn(Database());
    // Reset before the run, so a failed statement does not leave the count of the one before.
    m_rowsAffected = 0;
    try {
        m_rowsAffected =
            cursor.exec([this](const QString& name) -> const Variant& { return boundValue(name); });
    } catch (...) {
        releaseCursor();
        throw;
    }
}
