#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

struct sqlite3;

// Read connections of one embedded connection (the writer), for the result sets it opens outside
// a transaction. Each open result set reads on a reader of its own, so it sees the data as of its
// open (as an Oracle cursor does) and the writer holds no read snapshot: in WAL mode its writes
// and commits go on beside any open list, which is never read further than shown.
//
// A reader carries the writer's session: the same functions and logon set-up, and before each
// lease that follows a change of the writer's temporary objects, a copy of them (session tables
// such as the current company and the NLS settings), as they stand at the open.
class ReaderPool
{
public:
    // Null unless the writer's database is a file in WAL mode (where readers never block it).
    static std::unique_ptr<ReaderPool> create(sqlite3* writer, int busyTimeoutMs);
    ~ReaderPool();
    ReaderPool(const ReaderPool&) = delete;
    ReaderPool& operator=(const ReaderPool&) = delete;

    // A reader with no read open, its session as the writer's now; `preferred` when it is free
    // (a cursor keeps its statements prepared there). Give it back with release().
    sqlite3* acquire(sqlite3* preferred = nullptr);
    void release(sqlite3* reader);

    int size() const { return static_cast<int>(m_readers.size()); }

private:
    struct Reader
    {
        sqlite3* handle = nullptr;
        bool leased = false;
        bool synced = false;
        unsigned sessionVersion = 0;
    };
    ReaderPool(sqlite3* writer, QByteArray path, int busyTimeoutMs);
    Reader& open();
    void copySession(Reader& reader);

    sqlite3* m_writer;
    QByteArray m_path;
    int m_busyTimeoutMs;
    std::vector<Reader> m_readers;
};
