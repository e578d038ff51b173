#pragma once

#include "platform/db/Cursor.h"
#include "platform/db/oracle/PgProfile.h"

#include <QSqlQuery>

class QSqlError;

// A cursor on a PostgreSQL server: the Oracle text translated by the connection's server
// profile. Values go into the statement as literals written here (numbers as numbers, texts
// quoted, dates as timestamps), so the server types them as Oracle would a literal. Every
// statement and block is atomic; inside a transaction a savepoint undoes a refused statement
// and leaves the transaction usable, as on Oracle. The driver streams one result set at a time
// per connection, so a statement first reads the open lists of its connection to their end (into
// their datasets, which keep showing the rows as of their open).
class PgCursor final : public Cursor
{
public:
    PgCursor(TDatabase& db, const QString& text, QString label);

    QList<FieldDef> open(const ParamLookup& param) override;
    bool fetch(RowStore::Writer& row) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    int exec(const ParamLookup& param) override;

private:
    QString withValues(const oracle::Statement& statement, const ParamLookup& param) const;
    QString literal(const Variant& value) const;
    void control(const char* sql);
    void run(QSqlQuery& query, const QString& sql);
    void checkRole();
    [[noreturn]] void fail(const QSqlError& error, const QString& sql) const;

    TDatabase& m_db;
    const oracle::PgProfile& m_profile;
    oracle::Translation m_translation;
    QString m_label;
    QString m_loggable;
    QSqlQuery m_query;
    std::vector<TFieldType> m_types;
    bool m_open = false;
    bool m_savepoint = false; // the open result set is inside a statement savepoint
};
