#pragma once

#include "platform/db/Cursor.h"

#include <QSqlQuery>

class QSqlError;

// A cursor on another engine reached through Qt SQL (an Oracle server through its driver): the
// text goes untouched, with its `:name` parameters bound by name. The server makes each
// statement and block atomic itself.
class QtSqlCursor final : public Cursor
{
public:
    QtSqlCursor(TDatabase& db, const QString& text, QString label);

    QList<FieldDef> open(const ParamLookup& param) override;
    bool fetch(RowStore::Writer& row) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    int exec(const ParamLookup& param) override;

private:
    void bind(const ParamLookup& param);
    [[noreturn]] void fail(const QSqlError& error) const;

    QSqlQuery m_query;
    QString m_text;
    QString m_label;
    QStringList m_params;
    std::vector<TFieldType> m_types; // per column
    bool m_open = false;
};
