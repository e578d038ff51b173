/*
 * Drives one libpq connection in pipeline mode and remembers which statements are already prepared
 * on it. A caller fills Params, asks preparedName() for a name, builds Steps (a Prepare first when
 * the name is fresh) and hands them to run(), which returns an Outcome with results by step index.
 * Steps point at their Params, so these must outlive run() unchanged. The prepared names belong to
 * the connection, so its users share one Link through Of(). makeRoom() has to come before a name
 * is taken, since it drops the names already given.
 */
#include "platform/db/PgLink.h"

#include "platform/core/Exception.h"

#include "platform/db/LibPq.h"
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

Q_DECLARE_OPAQUE_POINTER(PGconn*)

namespace pgserver {

namespace {

// Prepared statements kept per connection before they are all let go and prepared anew.
constexpr int kMaxPrepared = 1000;

} // namespace

void ResultDeleter::operator()(pg_result* result) const
{
    pq::PQclear(result);
}

void Params::addNull()
{
    // A null still takes a place in all five vectors, so that index i means the same placeholder
    // in each of them.
    m_types.push_back(0);
    m_data.emplace_back();
    m_lengths.push_back(0);
    m_formats.push_back(0);
    m_null.push_back(true);
}

void Params::add(unsigned type, QByteArray text)
{
    m_types.push_back(type);
    // The length must be read before the move below empties the text.
    m_lengths.push_back(static_cast<int>(text.size()));
    m_data.push_back(std::move(text));
    m_formats.push_back(0);
    m_null.push_back(false);
}

void Params::addBinary(unsigned type, QByteArray data)
{
    add(type, std::move(data));
    m_formats.back() = 1;
}

const char* const* Params::values() const
{
    // The pointer array is rebuilt on each call, so it is valid until the next call or the next
    // value added. A null value gives a null pointer, while an empty text gives a pointer to an
    // empty string: this is how libpq tells the two apart.
    m_pointers.resize(m_data.size());
    for (size_t i = 0; i < m_data.size(); ++i)
        m_pointers[i] = m_null[i] ? nullptr : m_data[i].constData();
    return m_pointers.data();
}

std::shared_ptr<Link> Link::Of(pg_conn* connection)
{
    // Weak pointers let a link die with its last user. If a later connection gets the same
    // address, the expired entry fails to lock and is replaced by a link with no prepared names.
    static QHash<pg_conn*, std::weak_ptr<Link>> links;
    if (std::shared_ptr<Link> known = links.value(connection).lock())
        return known;
    auto link = std::make_shared<Link>(connection);
    links.insert(connection, link);
    return link;
}

QByteArray Link::keyOf(const QByteArray& sql, const std::vector<unsigned>& types)
{
    QByteArray key = sql;
    // SQL text holds no zero byte, so the separator keeps text and types apart. With 4-byte type
    // numbers, two placeholders add 1 + 8 = 9 bytes to the text.
    key.append('\0');
    key.append(reinterpret_cast<const char*>(types.data()),
               static_cast<qsizetype>(types.size() * sizeof(unsigned)));
    return key;
}

void Link::makeRoom()
{
    if (m_prepared.size() < kMaxPrepared)
        return;
    std::vector<QByteArray> texts;
    for (const QByteArray& name : std::as_const(m_prepared))
        texts.push_back("DEALLOCATE " + name);
    std::vector<Step> steps;
    for (const QByteArray& text : texts)
        steps.push_back({Step::Kind::Control, text, {}, nullptr});
    // The names are dropped before the round trip, so that even if run() throws none of them is
    // handed out again.
    m_prepared.clear();
    run(steps); // a failure leaves statements prepared that are never named again
}

QByteArray Link::preparedName(const QByteArray& sql, const std::vector<unsigned>& types,
                              bool& fresh)
{
    const QByteArray key = keyOf(sql, types);
    if (const auto it = m_prepared.constFind(key); it != m_prepared.constEnd()) {
        fresh = false;
        return it.value();
    }
    static quint64 counter = 0; // names are unique in the process: links may share a connection
    fresh = true;
    const QByteArray name = "erp_" + QByteArray::number(++counter);
    // The name is recorded before the server has seen the statement. If its preparation fails or
    // is skipped, the caller must forget it, or the next use would run a name the server does not
    // know.
    m_prepared.insert(key, name);
    return name;
}

void Link::forget(const QByteArray& sql, const std::vector<unsigned>& types)
{
    m_prepared.remove(keyOf(sql, types));
}

void Link::forgetName(const QByteArray& name)
{
    // The map is keyed by text and types, so finding an entry by its name means scanning them all.
    m_prepared.removeIf([&](const auto& entry) { return entry.value() == name; });
}

bool Link::untypable(const QByteArray& sql, const std::vector<unsigned>& types) const
{
    return m_untypable.contains(keyOf(sql, types));
}

void Link::markUntypable(const QByteArray& sql, const std::vector<unsigned>& types)
{
    m_untypable.insert(keyOf(sql, types), true);
}

bool Link::inTransaction() const
{
    const PGTransactionStatusType status = pq::PQtransactionStatus(m_connection);
    // A failed transaction counts too: its block stays open on the server until it is rolled back.
    // The status is kept by libpq on the client, so asking costs no round trip.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

QString Link::connectionError() const
{
    return QString::fromUtf8(pq::PQerrorMessage(m_connection)).trimmed();
}

void Link::control(const char* sql)
{
    // PQexec takes several statements in one string and stops at the first error, so the one
    // status checked here covers them all.
    Result result(pq::PQexec(m_connection, sql));
    const ExecStatusType status = pq::PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw EDatabaseError(connectionError(), QString::fromLatin1(sql));
}

Outcome Link::run(const std::vector<Step>& steps)
{
    PGconn* conn = m_connection;
    if (!pq::PQenterPipelineMode(conn))
        throw EDatabaseError(connectionError());
    bool sent = true;
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Kind::Control:
            // Pipeline mode refuses PQsendQuery, so control text goes through the extended
            // protocol with no values. That protocol allows one statement per step.
            sent = pq::PQsendQueryParams(conn, step.text.constData(), 0, nullptr, nullptr, nullptr,
                                         nullptr, 0);
            break;
        case Step::Kind::Prepare:
            sent = pq::PQsendPrepare(conn, step.name.constData(), step.text.constData(),
                                     step.params->count(), step.params->typeData());
            break;
        case Step::Kind::RunPrepared:
            sent = pq::PQsendQueryPrepared(conn, step.text.constData(), step.params->count(),
                                           step.params->values(), step.params->lengths(),
                                           step.params->formats(), 0);
            break;
        case Step::Kind::RunText:
            if (step.params)
                sent = pq::PQsendQueryParams(conn, step.text.constData(), step.params->count(),
                                             step.params->typeData(), step.params->values(),
                                             step.params->lengths(), step.params->formats(), 0);
            else
                sent = pq::PQsendQueryParams(conn, step.text.constData(), 0, nullptr, nullptr,
                                             nullptr, nullptr, 0);
            break;
        }
        if (!sent)
            break;
    }
    // Nothing is certain to reach the server's end of the pipeline without this synchronisation
    // point, which also stops the skipping that follows a failure.
    if (!sent || !pq::PQpipelineSync(conn)) {
        const QString error = connectionError();
        pq::PQexitPipelineMode(conn);
        throw EDatabaseError(error);
    }
    // Every step gives one result (its own, a failure, or "aborted" when skipped), each followed
    // by a null; the synchronisation point ends the pipeline.
    Outcome outcome;
    outcome.results.resize(steps.size());
    size_t next = 0;
    int nulls = 0;
    for (;;) {
        Result result(pq::PQgetResult(conn));
        if (!result) {
            // One null follows each step's result; a third null in a row means that no more
            // results are coming, and the loop would otherwise never end.
            if (pq::PQstatus(conn) == CONNECTION_BAD || ++nulls > 2)
                throw EDatabaseError(connectionError());
            continue;
        }
        nulls = 0;
        const ExecStatusType status = pq::PQresultStatus(result.get());
        if (status == PGRES_PIPELINE_SYNC)
            break;
        const size_t index = next++;
        // A skipped step still uses up its index, which keeps results aligned with steps. With
        // savepoint, statement and release, a refused statement gives results[0] set, failed = 1
        // and results[2] null.
        if (status == PGRES_PIPELINE_ABORTED || index >= steps.size())
            continue;
        if (status == PGRES_FATAL_ERROR || status == PGRES_NONFATAL_ERROR ||
            status == PGRES_BAD_RESPONSE) {
            if (outcome.ok()) {
                outcome.failed = static_cast<int>(index);
                outcome.sqlState =
                    QString::fromLatin1(pq::PQresultErrorField(result.get(), PG_DIAG_SQLSTATE));
                outcome.message =
                    QString::fromUtf8(pq::PQresultErrorMessage(result.get())).trimmed();
            }
            continue;
        }
        outcome.results[index] = std::move(result);
    }
    pq::PQexitPipelineMode(conn);
    return outcome;
}

pg_conn* HandleOf(const QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver's type name is the typedef's or the structure's, depending on the compiler.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant stores the pointer itself, so constData() is the address of that pointer and is
    // dereferenced once.
    return *static_cast<PGconn* const*>(handle.constData());
}

} // namespace pgserver
