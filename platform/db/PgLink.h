#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class QSqlDatabase;
struct pg_conn;
struct pg_result;

namespace pgserver {

// A result of libpq, cleared on every way out.
struct ResultDeleter
{
    void operator()(pg_result* result) const;
};
using Result = std::unique_ptr<pg_result, ResultDeleter>;

// Values of one statement's placeholders as libpq takes them, with the server type of each
// (0 leaves it to the server, as for an untyped literal).
class Params
{
public:
    void addNull();
    void add(unsigned type, QByteArray text);
    void addBinary(unsigned type, QByteArray data);

    int count() const { return static_cast<int>(m_types.size()); }
    const std::vector<unsigned>& types() const { return m_types; }
    const unsigned* typeData() const { return m_types.data(); }
    const char* const* values() const;
    const int* lengths() const { return m_lengths.data(); }
    const int* formats() const { return m_formats.data(); }

private:
    std::vector<unsigned> m_types;
    std::vector<QByteArray> m_data;
    std::vector<int> m_lengths;
    std::vector<int> m_formats;
    std::vector<bool> m_null;
    mutable std::vector<const char*> m_pointers;
};

// One step sent to the server: transaction control, the preparation of a statement, a prepared
// statement run with values, or a statement text run as it is.
struct Step
{
    enum class Kind
    {
        Control,
        Prepare,
        RunPrepared,
        RunText
    };
    Kind kind;
    QByteArray text;                // control or statement text, or the prepared name to run
    QByteArray name;                // Prepare: the name given
    const Params* params = nullptr; // Prepare: the types; RunPrepared, RunText: the values
};

// What a pipeline of steps gave: the result of each step that ran, and the first failure.
struct Outcome
{
    std::vector<Result> results; // per step; null for a step skipped after a failure
    int failed = -1;             // index of the failed step
    QString sqlState;
    QString message; // the server's text of the failure

    bool ok() const { return failed < 0; }
};

// A server connection as the cursors use it: the libpq connection under a QPSQL connection, with
// the statements prepared on it (by text and value types, so a statement is parsed once per
// connection).
class Link
{
public:
    // The link of `connection`, shared by every user of that connection in the process (prepared
    // names are the connection's).
    static std::shared_ptr<Link> Of(pg_conn* connection);
    explicit Link(pg_conn* connection) : m_connection(connection) {}
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    pg_conn* handle() const { return m_connection; }
    // Whether the server connection is inside a transaction block, whoever began it.
    bool inTransaction() const;

    // Lets go of every statement prepared here once they are too many; call it before building
    // steps, never between taking a prepared name and running it.
    void makeRoom();
    // The prepared name of `sql` with placeholders of `types`: known (already prepared), or
    // given now (`fresh`: the caller prepares it and reports a failure with forget()).
    QByteArray preparedName(const QByteArray& sql, const std::vector<unsigned>& types, bool& fresh);
    void forget(const QByteArray& sql, const std::vector<unsigned>& types);
    void forgetName(const QByteArray& name);
    // Whether the server could not type the statement with those value types.
    bool untypable(const QByteArray& sql, const std::vector<unsigned>& types) const;
    void markUntypable(const QByteArray& sql, const std::vector<unsigned>& types);

    // Sends the steps in one round trip and reads every result; the server skips the steps after
    // a failure. Raises EDatabaseError when the connection itself fails.
    Outcome run(const std::vector<Step>& steps);
    // Runs control statements (no values) in one round trip, ignoring their results.
    void control(const char* sql);

    // A libpq failure of the connection itself, as a message.
    QString connectionError() const;

private:
    static QByteArray keyOf(const QByteArray& sql, const std::vector<unsigned>& types);

    pg_conn* m_connection;
    QHash<QByteArray, QByteArray> m_prepared;
    QHash<QByteArray, bool> m_untypable;
};

// The libpq connection under an open QPSQL connection, or null.
pg_conn* HandleOf(const QSqlDatabase& db);

} // namespace pgserver
