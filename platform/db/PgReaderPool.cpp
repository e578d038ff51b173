/*
 * Keeps extra connections cloned from a writer connection and lends them out with the writer's
 * session copied onto them. acquire() takes a free reader or opens one, then compares its
 * generation with the pool's, which writerTouched() raises; when they differ, copySession() brings
 * over settings and per-session rows before the lease. The temporary-table check is cached by the
 * same generation. Work the writer does without a call to writerTouched() is therefore not noticed
 * here.
 */
#include "platform/db/PgReaderPool.h"

#include "platform/core/Exception.h"

#include "platform/db/LibPq.h"
#include <QSqlDatabase>
#include <QSqlError>

namespace {

QString readerName(const QString& writer)
{
    // Connection names are global in Qt, so the counter is shared by the pools of the process to
    // keep two of them from choosing the same name.
    static quint64 counter = 0;
    return writer + QStringLiteral(":reader:") + QString::number(++counter);
}

pgserver::Result exec(pgserver::Link& link, const char* sql)
{
    pgserver::Result result(pq::PQexec(link.handle(), sql));
    // This accepts statements that return rows, even zero of them; a plain command would end here
    // as an error.
    if (pq::PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw EDatabaseError(link.connectionError(), QString::fromLatin1(sql));
    return result;
}

QByteArray valueOf(const pg_result* result, int row, int column)
{
    return QByteArray(pq::PQgetvalue(result, row, column), pq::PQgetlength(result, row, column));
}

} // namespace

PgReaderPool::PgReaderPool(QString writerConnection, std::shared_ptr<pgserver::Link> writer)
    : m_writerConnection(std::move(writerConnection)), m_writer(std::move(writer))
{
}

PgReaderPool::~PgReaderPool()
{
    for (const auto& reader : m_readers) {
        // The link goes before its connection closes, so that its entry in Link::Of() can expire
        // before another connection reuses the address.
        reader->link.reset();
        {
            // The inner scope ends this handle before removeDatabase(), which expects no
            // QSqlDatabase object to be using the connection. The false keeps a closed connection
            // from being opened again.
            QSqlDatabase db = QSqlDatabase::database(reader->connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(reader->connectionName);
    }
}

PgReaderPool::Reader& PgReaderPool::open()
{
    const QString name = readerName(m_writerConnection);
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(m_writerConnection, name);
        if (!db.open()) {
            const QString text = db.lastError().databaseText().trimmed();
            // The error text is taken first, because letting go of the handle, as removeDatabase()
            // requires, loses it.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw EDatabaseError(QStringLiteral("Cannot open a reading connection: ") + text);
        }
        auto reader = std::make_unique<Reader>();
        reader->connectionName = name;
        reader->link = pgserver::Link::Of(pgserver::HandleOf(db));
        m_readers.push_back(std::move(reader));
    }
    // Readers are held by pointer, so this reference stays good when the vector grows.
    return *m_readers.back();
}

pgserver::Link* PgReaderPool::acquire()
{
    Reader* chosen = nullptr;
    for (const auto& reader : m_readers)
        if (!reader->leased) {
            chosen = reader.get();
            break;
        }
    if (!chosen)
        chosen = &open();
    // A new reader starts at generation 0 and the pool at 1, so its first lease always copies. If
    // the copy throws, neither the generation nor the lease is set, and the next acquire() tries
    // again.
    if (chosen->generation != m_generation) {
        copySession(*chosen);
        chosen->generation = m_generation;
    }
    chosen->leased = true;
    return chosen->link.get();
}

void PgReaderPool::release(pgserver::Link* reader)
{
    for (const auto& entry : m_readers)
        if (entry->link.get() == reader)
            entry->leased = false;
}

bool PgReaderPool::writerHasTemporaryTables()
{
    if (m_temporaryChecked != m_generation) {
        const pgserver::Result result =
            exec(*m_writer, "SELECT EXISTS (SELECT 1 FROM pg_class "
                            "WHERE relnamespace = pg_my_temp_schema())");
        m_writerHasTemporary = valueOf(result.get(), 0, 0) == "t";
        // Set after the query has succeeded, so a failed check is repeated on the next call.
        m_temporaryChecked = m_generation;
    }
    return m_writerHasTemporary;
}

// Tables of per-session rows: a column `sid` that defaults to the server process of the session.
const std::vector<PgReaderPool::SessionTable>& PgReaderPool::sessionTables()
{
    if (!m_sessionTables) {
        // Asked once per pool; the optional tells an empty list from one not yet loaded. The
        // column list leaves out `sid`, so that an insert lets its default fill it, and a table
        // with no other column drops out through the join.
        const pgserver::Result result = exec(
            *m_writer,
            "SELECT quote_ident(n.nspname) || '.' || quote_ident(c.relname), "
            "string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) "
            "FROM pg_attribute s JOIN pg_attrdef d ON d.adrelid = s.attrelid AND d.adnum = "
            "s.attnum "
            "JOIN pg_class c ON c.oid = s.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
            "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "AND a.attname <> 'sid' "
            "WHERE s.attname = 'sid' AND c.relkind = 'r' "
            "AND pg_get_expr(d.adbin, d.adrelid) = 'pg_backend_pid()' "
            "GROUP BY n.nspname, c.relname");
        std::vector<SessionTable> tables;
        for (int row = 0; row < pq::PQntuples(result.get()); ++row)
            tables.push_back({valueOf(result.get(), row, 0), valueOf(result.get(), row, 1)});
        m_sessionTables = std::move(tables);
    }
    return *m_sessionTables;
}

void PgReaderPool::copySession(Reader& reader)
{
    const pgserver::Result settings =
        exec(*m_writer, "SELECT name, setting FROM pg_settings WHERE source = 'session' "
                        "AND name NOT LIKE 'transaction%'");
    const std::vector<SessionTable>& tables = sessionTables();
    std::vector<pgserver::Params> values;
    // The steps keep pointers to these elements, so the vector must not reallocate: 3 settings
    // need 3 + 1 places, the last for the writer's process number.
    values.reserve(pq::PQntuples(settings.get()) + 1);
    std::vector<pgserver::Step> steps;
    for (int row = 0; row < pq::PQntuples(settings.get()); ++row) {
        pgserver::Params& setting = values.emplace_back();
        setting.add(25, valueOf(settings.get(), row, 0));
        setting.add(25, valueOf(settings.get(), row, 1));
        steps.push_back(
            {pgserver::Step::Kind::RunText, "SELECT set_config($1, $2, false)", {}, &setting});
    }
    pgserver::Params& writerProcess = values.emplace_back();
    writerProcess.add(23, QByteArray::number(pq::PQbackendPID(m_writer->handle())));
    // With writer process 4100 and reader process 4200, the reader deletes its rows of sid 4200,
    // then copies those of 4100, and the default stamps them 4200. It reads them under its own
    // snapshot, so the writer's rows must be committed to be seen.
    for (const SessionTable& table : tables) {
        steps.push_back({pgserver::Step::Kind::Control,
                         "DELETE FROM " + table.name + " WHERE sid = pg_backend_pid()",
                         {},
                         nullptr});
        steps.push_back({pgserver::Step::Kind::RunText,
                         "INSERT INTO " + table.name + "(" + table.columns + ") SELECT " +
                             table.columns + " FROM " + table.name + " WHERE sid = $1",
                         {},
                         &writerProcess});
    }
    // One synchronisation point makes these steps a single implicit transaction when no block is
    // open, so a failure leaves the reader's session as it was.
    const pgserver::Outcome outcome = reader.link->run(steps);
    if (!outcome.ok())
        throw EDatabaseError(QStringLiteral("Cannot start the session of a reading connection: ") +
                             outcome.message);
}
