#pragma once

#include "platform/db/Cursor.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/oracle/SqliteProfile.h"

#include <vector>

// A cursor on the embedded engine: the Oracle text translated by the connection's profile into
// SQLite statements, stepped directly on the connection's handle.
//
// A select opened outside a transaction reads on one of the connection's readers (ReaderPool), so
// an open list holds no read snapshot on the connection that writes. Inside a transaction it reads
// on the writing connection, to see the transaction's own changes; should such a result set still
// be open when a write after another connection's commit meets the engine's stale-snapshot error,
// the connection reads the rest of it into its dataset (what the dataset shows does not change)
// and the write runs once more.
class SqliteCursor final : public Cursor
{
public:
    SqliteCursor(TDatabase& db, const QString& text, QString label);

    QList<FieldDef> open(const ParamLookup& param) override;
    bool fetch(RowStore::Writer& row) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    int exec(const ParamLookup& param) override;
    ~SqliteCursor() override;
    bool holdsConnectionSnapshot() const override { return m_open && !m_reader; }

private:
    struct Step
    {
        std::unique_ptr<SqliteStatement> statement;
        oracle::Statement translated;
    };
    static void bind(SqliteStatement& statement, const QStringList& names,
                     const ParamLookup& param);
    SqliteStatement& onConnection(Step& step); // prepared on the connection when first needed
    SqliteStatement& statementOn(sqlite3* reader);
    const QList<FieldDef>& describe(SqliteStatement& statement);
    void releaseReader();
    int runSteps(const ParamLookup& param, int& failedCode);
    void execControl(const char* sql);
    void resetAll();

    TDatabase& m_db;
    sqlite3* m_handle;
    QString m_label;
    QString m_loggable; // the text with secrets masked
    bool m_returnsRows = false;
    std::vector<Step> m_steps;
    QList<oracle::ColumnType> m_columnTypes;
    QList<FieldDef> m_fieldDefs; // described at the first open; the same on every connection
    bool m_open = false;
    // The select prepared on each reader it has read on (a reader is preferred again when free).
    std::vector<std::pair<sqlite3*, std::unique_ptr<SqliteStatement>>> m_readerStatements;
    sqlite3* m_reader = nullptr;          // leased while a result set is open on it
    SqliteStatement* m_reading = nullptr; // the statement of the open result set
    sqlite3* m_lastReader = nullptr;
};
