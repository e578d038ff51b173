#pragma once

#include "platform/db/PgLink.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// Reader connections of one server connection (the writer), for the result sets it opens outside
// a transaction. Each open result set streams on a reader of its own, so it sees the data as of
// its open (as an Oracle cursor does) and the writer is never busy with it: its writes, commits
// and rollbacks go on beside any open list, which is never read further than shown.
//
// A reader carries the writer's session: its settings (search path, time zone, date style ...)
// and its rows of the per-session tables (the ERP user, the current company, the NLS settings),
// copied before a lease that follows any statement of the writer.
class PgReaderPool
{
public:
    PgReaderPool(QString writerConnection, std::shared_ptr<pgserver::Link> writer);
    ~PgReaderPool();
    PgReaderPool(const PgReaderPool&) = delete;
    PgReaderPool& operator=(const PgReaderPool&) = delete;

    // A reader with nothing open, its session as the writer's now. Give it back with release().
    pgserver::Link* acquire();
    void release(pgserver::Link* reader);
    // The writer ran a statement that may have changed its session.
    void writerTouched() { ++m_generation; }
    // Whether the writer's session has temporary tables, which no reader sees: its lists then
    // read on the writer.
    bool writerHasTemporaryTables();

    int size() const { return static_cast<int>(m_readers.size()); }

private:
    struct Reader
    {
        QString connectionName;
        std::shared_ptr<pgserver::Link> link;
        bool leased = false;
        quint64 generation = 0; // of the writer's session last copied
    };
    struct SessionTable
    {
        QByteArray name;    // schema.table, quoted
        QByteArray columns; // every column but the session's, quoted
    };
    Reader& open();
    void copySession(Reader& reader);
    const std::vector<SessionTable>& sessionTables();

    QString m_writerConnection;
    std::shared_ptr<pgserver::Link> m_writer;
    quint64 m_generation = 1;
    quint64 m_temporaryChecked = 0; // generation of the writer's session last checked
    bool m_writerHasTemporary = false;
    std::vector<std::unique_ptr<Reader>> m_readers;
    std::optional<std::vector<SessionTable>> m_sessionTables;
};
