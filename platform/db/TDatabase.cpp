/*
 * Manages one named Qt SQL connection to an embedded SQLite file, a PostgreSQL server or, failing
 * both, Oracle. Open creates the connection and SetHandle adopts one from outside; both record it
 * with attach, then add the profile and readers that suit the engine. detach undoes all of this in
 * a fixed order, starting with the registered datasets. Transaction control runs on the raw
 * sqlite3 handle for the embedded engine and through Qt for the others.
 */
#include "platform/db/TDatabase.h"

#include "platform/core/Exception.h"
#include "platform/db/PgConnection.h"
#include "platform/db/PgLink.h"
#include "platform/db/PgReaderPool.h"
#include "platform/db/ReaderPool.h"
#include "platform/db/TDataSet.h"
#include "platform/db/oracle/SqliteProfile.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcDb, "erp.db", QtWarningMsg)

namespace {

QList<TDatabase*>& registry()
{
    // Built on first use, so a TDatabase constructed during static initialisation elsewhere
    // already finds a working list.
    static QList<TDatabase*> databases;
    return databases;
}

// Returns the raw engine handle, or null when the driver is missing or is not SQLite. The type
// name is compared first because each Qt driver wraps its own handle type in the QVariant. The
// variant stores the pointer itself, so constData points to a pointer and is dereferenced once.
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

QString uniqueConnectionName(const QString& databaseName)
{
    // Qt replaces an existing connection when a name is added twice, so the counter keeps reopened
    // databases apart: a first open of Data_Base gives erp:Data_Base:1, and a later open gets a
    // higher number.
    static quint64 counter = 0;
    return QStringLiteral("erp:%1:%2").arg(databaseName).arg(++counter);
}

} // namespace

TDatabase::TDatabase(QString databaseName, QString sessionName)
    : m_name(std::move(databaseName)), m_session(std::move(sessionName))
{
    // Checked before the append, so a throwing constructor leaves no pointer to a dead object in
    // the registry. Case is ignored: "Main" and "MAIN" clash within one session but may coexist in
    // two.
    if (Find(m_name, m_session))
        throw EDatabaseError(QStringLiteral("Duplicate database name '%1'").arg(m_name));
    registry().append(this);
}

TDatabase::~TDatabase()
{
    // An exception leaving a destructor would end the program, and the registry entry must go even
    // when closing fails.
    try {
        Close();
    } catch (...) {
    }
    registry().removeAll(this);
}

TDatabase* TDatabase::Find(const QString& databaseName, const QString& sessionName)
{
    for (TDatabase* db : std::as_const(registry()))
        if (db->m_name.compare(databaseName, Qt::CaseInsensitive) == 0 &&
            db->m_session.compare(sessionName, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}

void TDatabase::SetParams(const QStringList& lines)
{
    if (m_connected)
        throw EDatabaseError(
            QStringLiteral("Cannot change the parameters of the open database '%1'").arg(m_name));
    m_params.Assign(lines);
}

void TDatabase::SetParamsText(const QString& text)
{
    if (m_connected)
        throw EDatabaseError(
            QStringLiteral("Cannot change the parameters of the open database '%1'").arg(m_name));
    m_params.SetText(text);
}

QString TDatabase::embeddedPath() const
{
    // With the SQLITE driver name whatever the parameter holds is the path. Otherwise it must have
    // a known extension or name an existing file, so "data/main.DB" counts as embedded even before
    // the file exists; Open then reports it as missing. An empty result sends Open on to the
    // server choices.
    const QString server = m_params.Values(QStringLiteral("SERVER NAME")).trimmed();
    if (DriverName.compare(QLatin1String("SQLITE"), Qt::CaseInsensitive) == 0)
        return server;
    if (server.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) ||
        server.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive) ||
        server.endsWith(QLatin1String(".sqlite3"), Qt::CaseInsensitive) ||
        (!server.isEmpty() && QFileInfo(server).isFile()))
        return server;
    return {};
}

int TDatabase::busyTimeoutMs() const
{
    bool ok = false;
    const int ms = m_params.Values(QStringLiteral("BUSY TIMEOUT")).toInt(&ok);
    // A missing, non-numeric or negative setting gives 5000 ms, while an explicit 0 is kept.
    return ok && ms >= 0 ? ms : 5000;
}

void TDatabase::Open()
{
    if (m_connected)
        return;
    // An embedded path wins over a server URI, and whatever is neither goes to the Oracle driver.
    // A failure up to the end of the preparation leaves the database closed; an exception from one
    // of the two callbacks leaves it connected.
    const QString path = embeddedPath();
    const QString connectionName = uniqueConnectionName(m_name);
    const QString server = m_params.Values(QStringLiteral("SERVER NAME")).trimmed();
    const bool onServer = path.isEmpty() && pgserver::IsServerUri(server);
    {
        QSqlDatabase db;
        if (onServer) {
            db =
                pgserver::Open(server, m_params.Values(QStringLiteral("PASSWORD")), connectionName);
        } else if (!path.isEmpty()) {
            // SQLite creates a missing file on open, so a mistyped path would otherwise yield an
            // empty database instead of an error.
            if (!QFileInfo(path).isFile())
                throw EDatabaseError(
                    QStringLiteral(
                        "ORA-12154: TNS:could not resolve the connect identifier specified (%1)")
                        .arg(path));
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
            db.setDatabaseName(path);
            // A busy database waits a bounded time, then fails clearly.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs()));
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QOCI"), connectionName);
            db.setDatabaseName(m_params.Values(QStringLiteral("SERVER NAME")));
            db.setUserName(m_params.Values(QStringLiteral("USER NAME")));
            db.setPassword(m_params.Values(QStringLiteral("PASSWORD")));
        }
        if (!db.isValid() || !db.open()) {
            // The text is taken while db still refers to the connection. An invalid db means the
            // driver could not be loaded, in which case the database name says more than Qt's
            // error.
            const QString text =
                db.isValid()
                    ? db.lastError().text()
                    : QStringLiteral("The database driver for '%1' is not available").arg(m_name);
            // removeDatabase expects no QSqlDatabase copy to be alive, so the local one is emptied
            // first. The enclosing block serves the same end on success, leaving the registered
            // connection without a stray copy.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw EDatabaseError(text);
        }
    }
    // Must precede the preparation, which calls Connection(), and that throws until m_connected is
    // set.
    attach(connectionName, false);
    if (!path.isEmpty() || onServer) {
        try {
            if (onServer) {
                pgserver::StartSession(Connection(), m_params.Values(QStringLiteral("USER NAME")));
                prepareServer();
            } else {
                prepareEmbedded();
            }
        } catch (...) {
            detach();
            throw;
        }
    }
    qCDebug(lcDb) << "connected" << m_name;
    if (OnConnectionOpened)
        OnConnectionOpened(*this);
    if (AfterConnect)
        AfterConnect(*this);
}

void TDatabase::prepareEmbedded()
{
    sqlite3* handle = sqliteHandle(Connection());
    // A file that is not a database fails here, not at the first statement.
    char* error = nullptr;
    if (sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &error) !=
        SQLITE_OK) {
        // The message is copied into a QString before sqlite3_free releases the buffer.
        const QString text = oracle::SqliteProfile::ErrorText(sqlite3_extended_errcode(handle),
                                                              QString::fromUtf8(error));
        sqlite3_free(error);
        throw EDatabaseError(text);
    }
    oracle::SqliteProfile::InstallConnection(handle);
    sqlite3_busy_timeout(handle, busyTimeoutMs());
    m_profile = std::make_shared<oracle::SqliteProfile>(handle);
    QSqlQuery session(Connection());
    // A temporary table belongs to this connection alone and disappears with it. The DELETE leaves
    // exactly one row after the insert even if the table was already there; the user name is
    // stored in upper case, "scott" as "SCOTT".
    if (!session.exec(
            QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ORA_SESSION(USER_NAME TEXT)")) ||
        !session.exec(QStringLiteral("DELETE FROM temp.ORA_SESSION")) ||
        !session.prepare(QStringLiteral("INSERT INTO temp.ORA_SESSION(USER_NAME) VALUES (?)")))
        throw EDatabaseError(session.lastError().databaseText());
    session.addBindValue(m_params.Values(QStringLiteral("USER NAME")).toUpper());
    if (!session.exec())
        throw EDatabaseError(session.lastError().databaseText());
    m_readers = ReaderPool::create(handle, busyTimeoutMs());
}

void TDatabase::prepareServer()
{
    // A row another session holds waits a bounded time, then fails clearly (ORA-00054), as on
    // the embedded file.
    QSqlQuery lockWait(Connection());
    // PostgreSQL reads a bare number as milliseconds. On an adopted connection this changes the
    // host's session too, since SetHandle also comes through here.
    if (!lockWait.exec(QStringLiteral("SET lock_timeout = %1").arg(busyTimeoutMs())))
        throw EDatabaseError(lockWait.lastError().databaseText());
    m_serverProfile = std::make_shared<oracle::PgProfile>(pgserver::ReadCatalog(Connection()));
    m_serverLink = pgserver::Link::Of(pgserver::HandleOf(Connection()));
    // Built last because the pool takes the link made on the line above.
    m_serverReaders = std::make_unique<PgReaderPool>(m_connectionName, m_serverLink);
}

void TDatabase::serverSessionTouched()
{
    // The pool exists just for server connections, so callers need not check the engine. They call
    // this before their statement runs, so a statement that fails still marks the session as
    // touched.
    if (m_serverReaders)
        m_serverReaders->writerTouched();
}

void TDatabase::attach(const QString& connectionName, bool adopted)
{
    // Only records the connection, which must already be open. The fresh handle carries the
    // session and connection names that another TDatabase checks when it adopts it.
    m_connectionName = connectionName;
    m_adopted = adopted;
    m_connected = true;
    m_inTransaction = false;
    m_handle = std::make_unique<DatabaseHandle>();
    m_handle->sessionName = m_session;
    m_handle->connectionName = connectionName;
}

void TDatabase::detach()
{
    // Iterates over a copy, so a dataset that unregisters itself while releasing cannot disturb
    // the loop.
    const QList<TDataSet*> dataSets = m_dataSets;
    for (TDataSet* dataSet : dataSets)
        dataSet->ReleaseResources();
    m_dataSets.clear();
    // Readers, link and profiles work on the connection, so they go after the datasets and before
    // the connection is closed.
    m_readers.reset();
    m_serverReaders.reset();
    m_serverLink.reset();
    m_profile.reset();
    m_serverProfile.reset();
    m_handle.reset();
    // An adopted connection stays open for its owner. For an own one, the inner block destroys the
    // local copy before removeDatabase runs.
    if (!m_adopted && !m_connectionName.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_connectionName.clear();
    m_connected = false;
    m_adopted = false;
    m_inTransaction = false;
}

void TDatabase::Close()
{
    if (m_connected)
        detach();
}

DatabaseHandle* TDatabase::Handle()
{
    return m_connected ? m_handle.get() : nullptr;
}

void TDatabase::SetHandle(void* handle)
{
    // Closing comes first, so a null or rejected handle also leaves this database closed.
    Close();
    if (!handle)
        return;
    const auto* outside = static_cast<const DatabaseHandle*>(handle);
    // The void pointer carries no type, so the marker is compared before the other fields are
    // used.
    if (outside->magic != DatabaseHandle::kMagic)
        throw EDatabaseError(QStringLiteral("Invalid database handle"));
    if (outside->sessionName.compare(m_session, Qt::CaseInsensitive) != 0)
        throw EDatabaseError(
            QStringLiteral("The database handle belongs to the session '%1', not to '%2'")
                .arg(outside->sessionName, m_session));
    // The false argument keeps Qt from opening a closed connection by itself, which would hide the
    // very state tested here.
    if (!QSqlDatabase::contains(outside->connectionName) ||
        !QSqlDatabase::database(outside->connectionName, false).isOpen())
        throw EDatabaseError(QStringLiteral("The database handle refers to a closed connection"));
    const QString connectionName = outside->connectionName;
    attach(connectionName, true);
    // The session is taken as the host left it: InstallConnection, the ORA_SESSION table and
    // StartSession are not run, and no callback fires. A connection of another kind, such as
    // Oracle, gets neither profile nor readers.
    if (sqlite3* h = sqliteHandle(Connection())) {
        m_profile = std::make_shared<oracle::SqliteProfile>(h);
        m_readers = ReaderPool::create(h, busyTimeoutMs());
    } else if (pgserver::IsServerConnection(Connection())) {
        prepareServer();
    }
}

sqlite3* TDatabase::EmbeddedHandle() const
{
    return m_connected ? sqliteHandle(Connection()) : nullptr;
}

QSqlDatabase TDatabase::Connection() const
{
    if (!m_connected)
        throw EDatabaseError(QStringLiteral("Database '%1' is not connected").arg(m_name));
    return QSqlDatabase::database(m_connectionName, false);
}

void TDatabase::RegisterDataSet(TDataSet* dataSet)
{
    // A dataset registered twice is kept once, so closing reaches it a single time.
    if (!m_dataSets.contains(dataSet))
        m_dataSets.append(dataSet);
}

void TDatabase::UnregisterDataSet(TDataSet* dataSet)
{
    m_dataSets.removeAll(dataSet);
}

void TDatabase::CloseDataSets()
{
    // A copy again, as closing a dataset may change the list.
    const QList<TDataSet*> dataSets = m_dataSets;
    for (TDataSet* dataSet : dataSets)
        dataSet->Close();
}

void TDatabase::ExecDirect(const QString& sql)
{
    serverSessionTouched();
    QSqlQuery query(Connection());
    if (!query.exec(sql)) {
        const QSqlError error = query.lastError();
        // The driver's own text is preferred, with Qt's general text as the fallback. The embedded
        // engine's text is replaced by the profile's; on a server the profile's text goes on a
        // first line above the original; otherwise it stays as it is.
        QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        if (Embedded())
            text = oracle::SqliteProfile::ErrorText(error.nativeErrorCode().toInt(), text);
        else if (m_serverProfile)
            text = m_serverProfile->ErrorText(error.nativeErrorCode(), text, sql) + u'\n' + text;
        throw EDatabaseError(text, sql);
    }
}

bool TDatabase::InTransaction() const
{
    if (!m_connected)
        return false;
    // The engine is asked where possible, so a transaction begun by a host or through ExecDirect
    // is seen as well. SQLite turns autocommit off inside a transaction, hence 0 means active. The
    // flag decides only for the remaining connections.
    if (sqlite3* h = sqliteHandle(Connection()))
        return sqlite3_get_autocommit(h) == 0;
    if (m_serverLink) // the connection's own state: a host and the module may share it
        return m_serverLink->inTransaction();
    return m_inTransaction;
}

bool TDatabase::releaseReadSnapshots()
{
    bool released = false;
    const QList<TDataSet*> dataSets = m_dataSets;
    for (TDataSet* dataSet : dataSets) {
        if (dataSet->HoldsConnectionSnapshot()) {
            dataSet->FetchAll();
            released = true;
        }
    }
    return released;
}

void TDatabase::execEmbedded(const char* sql)
{
    // Callers check Embedded() first, so the handle is not null here.
    sqlite3* handle = EmbeddedHandle();
    char* error = nullptr;
    int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &error);
    // SQLite reports this code when a connection still reading an old snapshot wants to write
    // after another connection's commit. Waiting cannot cure that, but reading the open lists to
    // their end does: BEGIN IMMEDIATE fails, the lists are fetched, and the second try starts
    // afresh. It is retried once, and only if some list was released.
    if (rc != SQLITE_OK && sqlite3_extended_errcode(handle) == SQLITE_BUSY_SNAPSHOT &&
        releaseReadSnapshots()) {
        sqlite3_free(error);
        error = nullptr;
        rc = sqlite3_exec(handle, sql, nullptr, nullptr, &error);
    }
    if (rc != SQLITE_OK) {
        const QString text = oracle::SqliteProfile::ErrorText(
            sqlite3_extended_errcode(handle), QString::fromUtf8(error ? error : ""));
        sqlite3_free(error);
        throw EDatabaseError(text, QString::fromLatin1(sql));
    }
}

void TDatabase::StartTransaction()
{
    // Transactions do not nest. Since InTransaction asks the engine, one started by the host on a
    // shared connection is refused too.
    if (InTransaction())
        throw EDatabaseError(QStringLiteral("A transaction is already active on '%1'").arg(m_name));
    serverSessionTouched();
    if (Embedded()) {
        execEmbedded("BEGIN IMMEDIATE");
    } else if (!Connection().transaction()) {
        throw EDatabaseError(Connection().lastError().text());
    }
    // Set after success only, so a failed start leaves the flag as it was.
    m_inTransaction = true;
}

void TDatabase::Commit()
{
    serverSessionTouched();
    if (Embedded()) {
        execEmbedded("COMMIT");
    } else if (!Connection().commit()) {
        throw EDatabaseError(Connection().lastError().text());
    }
    // A failed commit throws before this line, so the flag still reports the transaction and
    // Rollback can follow.
    m_inTransaction = false;
}

void TDatabase::Rollback()
{
    // Undoes the transaction only: open lists go on reading where they are (on the writing
    // connection too, the engine keeps pending reads through a rollback).
    serverSessionTouched();
    if (Embedded()) {
        execEmbedded("ROLLBACK");
    } else if (!Connection().rollback()) {
        throw EDatabaseError(Connection().lastError().text());
    }
    m_inTransaction = false;
}
