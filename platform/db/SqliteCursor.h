#pragma once

#include "platform/db/Cursor.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/oracle/OracleProfile.h"

#include <vector>

// A cursor on the embedded engine: the Oracle text translated by the connection's profile into
// SQLite statements, stepped directly on the connection's handle.
//
// Writes beside open result sets: in WAL mode an open statement holds a read snapshot, and once
// another connection has committed, this connection cannot write until that snapshot ends (the
// engine's stale-snapshot error). A write that meets it asks the connection to read the rest of
// its open result sets into their datasets (which ends their snapshots without changing what they
// show, as an Oracle cursor keeps showing the data as of its open) and runs once more. Lists are
// read whole only then, not before every write.
class SqliteCursor final : public Cursor
{
public:
    SqliteCursor(TDatabase& db, const QString& text, QString label);

    QList<FieldDef> open(const ParamLookup& param) override;
    bool fetch(RowStore::Writer& row) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    int exec(const ParamLookup& param) override;

private:
    struct Step
    {
        std::unique_ptr<SqliteStatement> statement;
        oracle::Statement translated;
    };
    void bind(Step& step, const ParamLookup& param);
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
    bool m_open = false;
};
