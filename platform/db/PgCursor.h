#pragma once

#include "platform/db/Cursor.h"
#include "platform/db/PgLink.h"
#include "platform/db/oracle/PgProfile.h"

#include <memory>

// A cursor on a PostgreSQL server: the Oracle text translated by the connection's server
// profile, prepared once per connection and run with its values bound. Each value has the server
// type a literal of it would have (numbers as numbers, texts untyped, dates as timestamps); a
// statement the server cannot type that way runs with its values written in as literals. Every
// statement and block is atomic; inside a transaction a savepoint undoes a refused statement and
// leaves the transaction usable, as on Oracle (savepoint, statement and release go in one round
// trip). A select opened outside a transaction streams on a reader connection of its own, so the
// connection's writes, commits and rollbacks never read it further; inside a transaction it reads
// its whole result on the connection, which must see the transaction's own changes.
class PgCursor final : public Cursor
{
public:
    PgCursor(TDatabase& db, const QString& text, QString label);
    ~PgCursor() override;

    QList<FieldDef> open(const ParamLookup& param) override;
    bool fetch(RowStore::Writer& row) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    bool holdsConnectionSnapshot() const override { return false; }
    int exec(const ParamLookup& param) override;

private:
    pgserver::Params bind(const oracle::Statement& statement, const ParamLookup& param) const;
    QString withValues(const oracle::Statement& statement, const ParamLookup& param) const;
    QString literal(const Variant& value) const;
    // The steps that run statement `index` on `link`, its preparation first when new there.
    void addRun(pgserver::Link& link, int index, const pgserver::Params& values,
                const ParamLookup& param, std::vector<pgserver::Step>& steps);
    // Forgets the preparations a failed pipeline did not complete; true when the steps are to be
    // built and run again: the server cannot type a statement with these values (it then runs
    // with literals), or, on the first attempt, a prepared statement was gone or stale.
    bool settle(pgserver::Link& link, const std::vector<pgserver::Step>& steps,
                const pgserver::Outcome& outcome, bool firstAttempt);
    QList<FieldDef> describe(const pg_result* result);
    void openOnReader(const ParamLookup& param);
    void startOnReader(const pgserver::Params& values, const ParamLookup& param, bool firstAttempt);
    void openOnConnection(const ParamLookup& param);
    void writeRow(const pg_result* result, int row, RowStore::Writer& writer) const;
    void releaseReader();
    void checkRole();
    [[noreturn]] void fail(const QString& sqlState, const QString& message,
                           const QString& sql) const;

    TDatabase& m_db;
    const oracle::PgProfile& m_profile;
    oracle::Translation m_translation;
    std::vector<QByteArray> m_numbered; // each statement with $1, $2 ... for its placeholders
    QString m_label;
    QString m_loggable;
    std::vector<unsigned> m_columnTypes; // server type of each column
    std::vector<TFieldType> m_types;
    bool m_open = false;
    // A result read whole (inside a transaction) and the next row to give.
    pgserver::Result m_whole;
    int m_nextRow = 0;
    // A result streaming on a reader, row by row, and its row not yet given.
    pgserver::Link* m_reader = nullptr;
    pgserver::Result m_pending;
};
