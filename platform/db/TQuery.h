#pragma once

#include "platform/core/TStringList.h"
#include "platform/db/TDataSet.h"

#include <memory>

class Cursor;
class TDatabase;

// A parameter of a query, written `:name` in its text (digits allowed, as in `:1`).
class TParam
{
public:
    explicit TParam(QString name) : m_name(std::move(name)) {}
    const QString& Name() const { return m_name; }

    void SetAsString(const QString& value) { m_value = value; }
    void SetAsFloat(double value) { m_value = value; }
    void SetAsInteger(qint64 value) { m_value = value; }
    void SetAsDateTime(TDateTime value);
    void SetValue(const Variant& value) { m_value = value; }
    void Clear() { m_value = Variant(); }
    const Variant& Value() const { return m_value; }
    bool IsNull() const { return variant::IsNull(m_value); }
    QString AsString() const { return variant::ToString(m_value); }

private:
    QString m_name;
    Variant m_value;
};

// A query on a connection reached by its database name: its text, its parameters and the dataset
// plumbing. The engine's work is its Cursor's. Select statements are opened and fetched as
// navigation needs them; any other statement (anonymous blocks included) runs with ExecSQL, each
// one atomic.
class TQuery : public TDataSet
{
public:
    TQuery();
    ~TQuery() override;

    QString DatabaseName = QStringLiteral("Data_Base");

    TStringList& SQL() { return m_sql; }
    const TStringList& SQL() const { return m_sql; }

    int ParamCount() const { return static_cast<int>(m_params.size()); }
    TParam& Params(int index) { return *m_params.at(index); }
    TParam& ParamByName(const QString& name); // raises on a missing name
    TParam* FindParam(const QString& name);

    void ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }
    TDatabase& Database() const; // the connection of DatabaseName, opening it when needed
    void ReleaseResources() override;
    bool HoldsConnectionSnapshot() const override;

protected:
    QList<FieldDef> OpenCursor() override;
    bool FetchRow(RowStore::Writer& row) override;
    void CloseCursor() override;

private:
    void rebuildParams();
    QString statementText() const { return m_sql.Lines().join(QLatin1Char('\n')); }
    QString label() const;
    const Variant& boundValue(const QString& name) const; // raises ORA-01008 when missing
    Cursor& cursorOn(TDatabase& db);
    void releaseCursor();

    TStringList m_sql;
    std::vector<std::unique_ptr<TParam>> m_params;
    // Prepared for the text on one connection; kept while both stay the same.
    std::unique_ptr<Cursor> m_cursor;
    TDatabase* m_cursorDatabase = nullptr;
    int m_rowsAffected = 0;
};

// Scans `:name` parameters outside literals and comments, in order of appearance.
QStringList ParseParamNames(const QString& sql);
