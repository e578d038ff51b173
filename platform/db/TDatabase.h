#pragma once

#include "platform/core/TStringList.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class PgReaderPool;
class ReaderPool;
class TDataSet;
class TQuery;
namespace oracle {
class SqliteProfile;
class PgProfile;
} // namespace oracle
namespace pgserver {
class Link;
} // namespace pgserver

// An open connection as handed between a host and the module: the Qt connection and the engine
// session it belongs to. Valid while the connection that issued it stays open.
struct DatabaseHandle
{
    static constexpr quint32 kMagic = 0x56444248; // "VDBH"
    quint32 magic = kMagic;
    QString sessionName;
    QString connectionName; // the QSqlDatabase connection name
};

// A connection known by a database name (compared without regard to case). It opens itself with
// its NAME=VALUE parameters, or adopts an outside handle.
class TDatabase
{
public:
    explicit TDatabase(QString databaseName = QStringLiteral("Data_Base"),
                       QString sessionName = QStringLiteral("Default"));
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    const QString& DatabaseName() const { return m_name; }
    const QString& SessionName() const { return m_session; }
    QString DriverName = QStringLiteral("ORACLE");
    bool LoginPrompt = false;

    // Replaceable only while closed.
    const TStringList& Params() const { return m_params; }
    void SetParams(const QStringList& lines);
    void SetParamsText(const QString& text);

    void Open();
    void Close();
    bool Connected() const { return m_connected; }
    // Raised after the layer opened the connection itself, never on adoption.
    std::function<void(TDatabase& sender)> AfterConnect;
    // Extra set-up of a freshly opened embedded connection (before AfterConnect).
    std::function<void(TDatabase&)> OnConnectionOpened;

    // Adoption of an outside connection. A null handle detaches; detaching and closing never
    // close an adopted connection.
    DatabaseHandle* Handle();
    void SetHandle(void* handle);
    bool Adopted() const { return m_adopted; }

    void CloseDataSets();
    bool InTransaction() const;
    // Starts a transaction; on the embedded engine it takes the write lock at once, so that no
    // write inside it can meet a stale snapshot. Prefer TransactionGuard, which rolls back on
    // every early exit.
    void StartTransaction();
    void Commit();
    void Rollback();

    QSqlDatabase Connection() const;
    const oracle::SqliteProfile* Profile() const { return m_profile.get(); }
    bool Embedded() const { return m_profile != nullptr; }
    // The profile's PostgreSQL target when the connection is to a PostgreSQL server, else null.
    const oracle::PgProfile* ServerProfile() const { return m_serverProfile.get(); }
    struct sqlite3* EmbeddedHandle() const; // the embedded engine's connection, or null
    // The read connections of an embedded file database in WAL mode, where lists opened outside
    // a transaction read; null otherwise (they read on the connection itself).
    ReaderPool* Readers() const { return m_readers.get(); }
    // On a PostgreSQL server: the connection as the cursors use it (its prepared statements), and
    // its reader connections, where lists opened outside a transaction read. Null otherwise.
    pgserver::Link* serverLink() const { return m_serverLink.get(); }
    PgReaderPool* serverReaders() const { return m_serverReaders.get(); }
    // A statement ran on the server connection: its session may have changed, readers copy it
    // again before their next list.
    void serverSessionTouched();

    // Registered by datasets while open, so CloseDataSets reaches them.
    void RegisterDataSet(TDataSet* dataSet);
    void UnregisterDataSet(TDataSet* dataSet);

    // Looks a connection up by database name within an engine session.
    static TDatabase* Find(const QString& databaseName,
                           const QString& sessionName = QStringLiteral("Default"));

    // Runs one statement outside any dataset (transaction control and the like).
    void ExecDirect(const QString& sql);

    // Reads the rest of every open result set that holds a read snapshot on this connection
    // itself (opened inside a transaction) into its dataset, which ends those snapshots (a write
    // after another connection's commit needs that on the embedded engine). Lists reading on the
    // connection's readers are left as they are. What the datasets show does not change. True
    // when any was read.
    bool releaseReadSnapshots();

private:
    void attach(const QString& connectionName, bool adopted);
    void execEmbedded(const char* sql); // transaction control straight on the engine
    void prepareEmbedded();
    void prepareServer();
    void detach();
    QString embeddedPath() const;
    int busyTimeoutMs() const; // a busy database waits this long, then fails

    QString m_name;
    QString m_session;
    TStringList m_params;
    bool m_connected = false;
    bool m_adopted = false;
    QString m_connectionName;
    std::unique_ptr<DatabaseHandle> m_handle;
    std::shared_ptr<oracle::SqliteProfile> m_profile;
    std::shared_ptr<oracle::PgProfile> m_serverProfile;
    std::unique_ptr<ReaderPool> m_readers;
    std::shared_ptr<pgserver::Link> m_serverLink;
    std::unique_ptr<PgReaderPool> m_serverReaders;
    QList<TDataSet*> m_dataSets;
    bool m_inTransaction = false;
};
