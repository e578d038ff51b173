/*
 * Runs one translated statement on PostgreSQL and hands its rows to a row store. The constructor
 * translates the text and numbers its placeholders; exec() then runs every resulting statement as
 * one batch, while open() starts a single query. Its rows are either streamed from a pooled reader
 * connection (m_pending) or held whole from the main one (m_whole), and fetch() serves both,
 * closing the cursor at the end. When a prepared statement fails, what the link remembers of it is
 * corrected and the run may be repeated, with values written into the text if the server could not
 * type them.
 */
#include "platform/db/PgCursor.h"

#include "platform/core/Exception.h"
#include "platform/core/Variant.h"
#include "platform/db/PgReaderPool.h"
#include "platform/db/TDatabase.h"
#include "platform/db/oracle/Lexer.h"

#include "platform/db/LibPq.h"
#include <charconv>
#include <cmath>

using pgserver::Step;

namespace {

// Server types (pg_type oids) of values and columns.
constexpr unsigned kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26,
                   kFloat4 = 700, kFloat8 = 701, kDate = 1082, kTimestamp = 1114,
                   kTimestampTz = 1184, kNumeric = 1700;

// PostgreSQL rejects further commands in a transaction after an error. The savepoint confines a
// failure to the one statement, so the caller's earlier work survives.
const QByteArray kSavepoint = "SAVEPOINT erp_statement";
const QByteArray kRelease = "RELEASE SAVEPOINT erp_statement";
// Rolling back to a savepoint keeps the savepoint itself, so it is released as well; otherwise
// they would pile up under the same name.
constexpr const char* kUndo =
    "ROLLBACK TO SAVEPOINT erp_statement; RELEASE SAVEPOINT erp_statement";

// A prepared statement the server no longer has, or whose plan a change of its tables made stale:
// prepared again, it runs.
bool isStalePreparation(const QString& sqlState)
{
    // 26000 is an unknown statement name; 0A000 is what the server reports when a cached plan's
    // result type has changed.
    return sqlState == QLatin1String("26000") || sqlState == QLatin1String("0A000");
}

// Every number becomes a float field. Types not listed, booleans among them, are delivered as
// text.
TFieldType fieldTypeOf(unsigned type)
{
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return TFieldType::ftFloat;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return TFieldType::ftDateTime;
    case kBytea:
        return TFieldType::ftBlob;
    default:
        return TFieldType::ftString;
    }
}

QString timestampText(const QDateTime& value)
{
    // Fractions of a second are cut off, not rounded: 13:45:00.900 becomes 13:45:00.
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The server type of a number literal written as `text`: integer, bigint or numeric.
unsigned numberLiteralType(const QString& text)
{
    // For example 42 is integer, 3000000000 is bigint, and 2.5, 1e+20 or a whole number beyond 64
    // bits is numeric.
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (!ok)
        return kNumeric;
    return whole >= std::numeric_limits<qint32>::min() &&
                   whole <= std::numeric_limits<qint32>::max()
               ? kInt4
               : kInt8;
}

// Keep this list in step with the number cases of literal(): bind() takes the text of these types
// from there, and a type missing there would come back as a quoted string.
bool isNumber(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Digits of a date or time part; -1 when they are not all digits.
int digits(const char* text, int count)
{
    // Reads exactly `count` characters without looking for an end, so the caller checks the length
    // first.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// A date or timestamp as the server writes it (ISO: 2020-03-15 13:45:00.5, with a zone for a
// timestamp with time zone, which is the session's: the wall clock is kept). The value is a
// calendar one, free of this computer's zone, so a midnight its daylight saving skips stays.
QDateTime parseTimestamp(const char* text, int size)
{
    // Fixed positions are read below, so the shape is checked first. "infinity" and years of five
    // digits fail here and end as null in writeRow().
    if (size < 10 || text[4] != '-' || text[7] != '-')
        return {};
    const QDate date(digits(text, 4), digits(text + 5, 2), digits(text + 8, 2));
    if (!date.isValid())
        return {};
    // Nineteen characters reach the end of the seconds; anything shorter is taken as a date alone.
    if (size < 19 || text[10] != ' ')
        return datetime::calendarValue(date);
    int ms = 0;
    // Only milliseconds are kept: ".5" gives 500, and ".123456" gives 100 + 20 + 3 = 123, after
    // which the scale is 0 and further digits add nothing.
    if (size > 20 && text[19] == '.') {
        int scale = 100;
        for (int i = 20; i < size && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
            ms += (text[i] - '0') * scale;
    }
    const QTime time(digits(text + 11, 2), digits(text + 14, 2), digits(text + 17, 2), ms);
    return time.isValid() ? datetime::calendarValue(date, time) : QDateTime();
}

} // namespace

// The database must already have its server profile, which is dereferenced here. The masked text
// is made before the translation because errors, those of the translation included, carry it in
// place of the original.
PgCursor::PgCursor(TDatabase& db, const QString& text, QString label)
    : m_db(db), m_profile(*db.ServerProfile()), m_label(std::move(label)),
      m_loggable(oracle::Profile::MaskSecrets(text))
{
    try {
        m_translation = m_profile.Translate(text);
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(e.Message(), m_loggable);
    }
    // Placeholders numbered for the server: each '?' outside literals and quoted names.
    for (const oracle::Statement& statement : std::as_const(m_translation.statements)) {
        // For example "a = ? AND b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2".
        QString numbered;
        int next = 0;
        QChar quote;
        for (QChar c : statement.sql) {
            if (!quote.isNull()) {
                // A doubled quote inside a literal closes it and reopens it at once, so 'it''s'
                // needs no case of its own.
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'?' && next < statement.params.size()) {
                numbered += u'$' + QString::number(++next);
                continue;
            }
            numbered += c;
        }
        // Kept in the order of the translated statements: addRun() uses one index for both lists.
        m_numbered.push_back(numbered.toUtf8());
    }
}

PgCursor::~PgCursor()
{
    // An exception leaving a destructor would end the program, so a failure to close is dropped.
    try {
        close();
    } catch (...) {
    }
}

// A value as the server types a literal of it; '' is null.
pgserver::Params PgCursor::bind(const oracle::Statement& statement, const ParamLookup& param) const
{
    // Values follow the order of statement.params, so the first one feeds $1.
    pgserver::Params values;
    for (const QString& name : statement.params) {
        const Variant& value = param(name);
        if (!value.isValid() || value.isNull()) {
            values.addNull();
        } else if (isNumber(value.typeId())) {
            // The type follows the written text, not the C++ type: a double 5.0 is written "5" and
            // sent as integer, 2.5 as numeric, and true as the integer 1. One SQL text may
            // therefore be prepared under several sets of types.
            const QString text = literal(value);
            values.add(numberLiteralType(text), text.toLatin1());
        } else if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
            // A date without a time is sent as a timestamp at midnight.
            const QDateTime dt = value.typeId() == QMetaType::QDate
                                     ? QDateTime(value.toDate(), QTime(0, 0))
                                     : value.toDateTime();
            if (dt.isValid())
                values.add(kTimestamp, timestampText(dt).toLatin1());
            else
                values.addNull();
        } else if (value.typeId() == QMetaType::QByteArray) {
            values.addBinary(kBytea, value.toByteArray());
        } else {
            // Type 0 leaves the server to infer the type from the context. A zero character is
            // refused because libpq reads a text parameter only up to its terminator.
            const QString text = value.toString();
            if (text.isEmpty())
                values.addNull(); // '' is null
            else if (text.contains(QChar(0)))
                throw EDatabaseError(QStringLiteral("ORA-01722: invalid character in text"),
                                     m_loggable);
            else
                values.add(0, text.toUtf8());
        }
    }
    return values;
}

// The SQL text form of a value, following the same null rules as bind(). withValues() splices it
// into statements, and bind() uses it for the text of numbers.
QString PgCursor::literal(const Variant& value) const
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool: {
        const double number = value.toDouble();
        // Infinity and NaN have no numeric literal; written bare they would read as names.
        if (!std::isfinite(number))
            throw EDatabaseError(QStringLiteral("ORA-01722: invalid number"), m_loggable);
        // The shortest form that reads back as the same double is used, so 0.1 stays "0.1".
        return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                   ? QString::number(number, 'g', QLocale::FloatingPointShortest)
                   : QString::number(value.toLongLong());
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? QStringLiteral("CAST('%1' AS timestamp(0))").arg(timestampText(dt))
                            : QStringLiteral("NULL");
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? QStringLiteral("CAST('%1' AS timestamp(0))")
                                 .arg(timestampText(QDateTime(d, QTime(0, 0))))
                           : QStringLiteral("NULL");
    }
    case QMetaType::QByteArray:
        // Hex digits need no escaping, whatever bytes the value holds.
        return QStringLiteral("decode('%1', 'hex')")
            .arg(QString::fromLatin1(value.toByteArray().toHex()));
    default: {
        const QString text = value.toString();
        if (text.isEmpty())
            return QStringLiteral("NULL"); // '' is null
        if (text.contains(QChar(0)))
            throw EDatabaseError(QStringLiteral("ORA-01722: invalid character in text"),
                                 m_loggable);
        return oracle::sql::QuoteString(text);
    }
    }
}

// The statement with each '?' (outside literals and quoted names) replaced by its value, for a
// statement the server cannot type with bound values.
QString PgCursor::withValues(const oracle::Statement& statement, const ParamLookup& param) const
{
    if (statement.params.isEmpty())
        return statement.sql;
    QString out;
    const QString& sql = statement.sql;
    out.reserve(sql.size() + 16 * statement.params.size());
    // Scans the unnumbered SQL by the same quoting rules as the constructor, so each '?' takes the
    // value that its $n would. Inserted text is not scanned again, and a '?' inside a value stays
    // as it is.
    int next = 0;
    QChar quote;
    for (QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
        } else if (c == u'?' && next < statement.params.size()) {
            const QString value = literal(param(statement.params[next++]));
            // A negative number in parentheses, so that "- ?" never reads as a comment.
            out += value.startsWith(u'-') ? u'(' + value + u')' : value;
        } else {
            out += c;
        }
    }
    return out;
}

void PgCursor::fail(const QString& sqlState, const QString& message, const QString& sql) const
{
    // The server's "ERROR:" prefix is removed and only the first line is offered for translation.
    // If that line comes back unchanged, the full server text stands alone; otherwise the Oracle
    // line is put above it. This method always throws.
    QString server = message.trimmed();
    if (server.startsWith(QLatin1String("ERROR:")))
        server = server.mid(6).trimmed();
    const QString firstLine = server.section(u'\n', 0, 0);
    const QString oracleLine = m_profile.ErrorText(sqlState, firstLine, sql);
    const QString text = oracleLine == firstLine ? server : oracleLine + u'\n' + server;
    throw EDatabaseError(text, m_loggable);
}

// Appends the steps that run one statement. The run itself is the last step added, and callers
// rely on this to find its result. Steps keep the address of `values`, which must therefore
// outlive them.
void PgCursor::addRun(pgserver::Link& link, int index, const pgserver::Params& values,
                      const ParamLookup& param, std::vector<Step>& steps)
{
    const QByteArray& sql = m_numbered[size_t(index)];
    // These types have already failed for this SQL, so the values go into the text and nothing is
    // prepared.
    if (link.untypable(sql, values.types())) {
        steps.push_back({Step::Kind::RunText,
                         withValues(m_translation.statements[index], param).toUtf8(),
                         {},
                         nullptr});
        return;
    }
    bool fresh = false;
    // `fresh` tells that the name is new on this link, so a Prepare step has to come before the
    // run.
    const QByteArray name = link.preparedName(sql, values.types(), fresh);
    if (fresh)
        steps.push_back({Step::Kind::Prepare, sql, name, &values});
    steps.push_back({Step::Kind::RunPrepared, name, {}, &values});
}

// Decides after a failed run whether another attempt makes sense: true asks the caller to build
// the steps again, false to report the error. It must only be given an outcome that failed.
bool PgCursor::settle(pgserver::Link& link, const std::vector<Step>& steps,
                      const pgserver::Outcome& outcome, bool firstAttempt)
{
    // A Prepare without a result left no statement on the server; if its name were kept, later
    // runs would call something that does not exist.
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].kind == Step::Kind::Prepare && !outcome.results[i])
            link.forget(steps[i].text, steps[i].params->types());
    const Step& failed = steps[size_t(outcome.failed)];
    if (failed.kind == Step::Kind::RunPrepared && isStalePreparation(outcome.sqlState) &&
        firstAttempt) {
        // For a RunPrepared step `text` is the statement's name. Once it is forgotten, the next
        // addRun() prepares again; only the first attempt may do this, so a lasting failure cannot
        // loop.
        link.forgetName(failed.text);
        return true;
    }
    // Class 42: the server could not resolve a type, function or operator for these values.
    if (failed.kind != Step::Kind::Prepare || !outcome.sqlState.startsWith(QLatin1String("42")))
        return false;
    // A plain mistake such as a missing table (42P01) also lands here and is run once more as
    // text. That time the failing step is a RunText, so the result is false and the error is
    // reported.
    link.markUntypable(failed.text, failed.params->types());
    return true;
}

// Fills m_columnTypes and m_types side by side; writeRow() depends on both. It works on an empty
// result too, as the columns are described even without rows.
QList<FieldDef> PgCursor::describe(const pg_result* result)
{
    const oracle::Statement& statement = m_translation.statements.front();
    const int columns = pq::PQnfields(result);
    // The translation's names are used only if there is one for each column; on a different count
    // every name comes from the server.
    const bool named = statement.columnNames.size() == columns;
    QList<FieldDef> defs;
    m_columnTypes.clear();
    m_types.clear();
    for (int i = 0; i < columns; ++i) {
        m_columnTypes.push_back(pq::PQftype(result, i));
        m_types.push_back(fieldTypeOf(m_columnTypes.back()));
        const QString name =
            named && !statement.columnNames[i].isEmpty()
                ? statement.columnNames[i]
                : oracle::PgProfile::ColumnName(QString::fromUtf8(pq::PQfname(result, i)));
        defs.append({name, m_types.back()});
    }
    return defs;
}

QList<FieldDef> PgCursor::open(const ParamLookup& param)
{
    if (!m_translation.returnsRows || m_translation.statements.size() != 1)
        throw EDatabaseError(
            QStringLiteral("%1: The statement does not return a result set").arg(m_label),
            m_loggable);
    // Reopening ends the previous run first and gives back any reader it still holds.
    close();
    // Another connection sees neither the uncommitted changes of a transaction nor the temporary
    // tables of this session, so in those cases the query must stay on the main connection.
    if (!m_db.InTransaction() && m_db.serverReaders() &&
        !m_db.serverReaders()->writerHasTemporaryTables())
        openOnReader(param);
    else
        openOnConnection(param);
    m_open = true;
    return describe(m_whole ? m_whole.get() : m_pending.get());
}

void PgCursor::openOnReader(const ParamLookup& param)
{
    const oracle::Statement& statement = m_translation.statements.front();
    // Values are bound before a reader is taken, so one that cannot be sent throws without holding
    // a connection.
    const pgserver::Params values = bind(statement, param);
    m_reader = m_db.serverReaders()->acquire();
    // A failed start must still return the reader to the pool, and releaseReader() empties its
    // connection first.
    try {
        startOnReader(values, param, true);
    } catch (...) {
        m_pending.reset();
        releaseReader();
        throw;
    }
}

// Sends the query and waits for its first result only, so that open() can report errors and
// describe the columns. It repeats in small what addRun() and settle() do for a batch.
void PgCursor::startOnReader(const pgserver::Params& values, const ParamLookup& param,
                             bool firstAttempt)
{
    const oracle::Statement& statement = m_translation.statements.front();
    m_reader->makeRoom();
    PGconn* conn = m_reader->handle();
    const QByteArray& sql = m_numbered.front();
    bool literal = m_reader->untypable(sql, values.types());
    QByteArray name;
    if (!literal) {
        bool fresh = false;
        name = m_reader->preparedName(sql, values.types(), fresh);
        if (fresh) {
            const pgserver::Result prepared(pq::PQprepare(conn, name.constData(), sql.constData(),
                                                          values.count(), values.typeData()));
            if (pq::PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) {
                // The name was noted as prepared before the server answered, so it is withdrawn
                // whatever the error was.
                m_reader->forget(sql, values.types());
                const QString state =
                    QString::fromLatin1(pq::PQresultErrorField(prepared.get(), PG_DIAG_SQLSTATE));
                if (!state.startsWith(QLatin1String("42")))
                    fail(state, QString::fromUtf8(pq::PQresultErrorMessage(prepared.get())),
                         statement.sql);
                // Reached only for class 42, since fail() throws for the rest. This run and later
                // ones with the same types write the values into the text.
                m_reader->markUntypable(sql, values.types());
                literal = true;
            }
        }
    }
    const QByteArray text = literal ? withValues(statement, param).toUtf8() : QByteArray();
    // The closing 0 asks for results in text format, the form writeRow() parses.
    const int sent =
        literal ? pq::PQsendQueryParams(conn, text.constData(), 0, nullptr, nullptr, nullptr,
                                        nullptr, 0)
                : pq::PQsendQueryPrepared(conn, name.constData(), values.count(), values.values(),
                                          values.lengths(), values.formats(), 0);
    if (!sent)
        throw EDatabaseError(m_reader->connectionError(), m_loggable);
    // Must come right after the send and before the first result is read. Each result then carries
    // a single row, so a large set is not gathered in memory.
    pq::PQsetSingleRowMode(conn);
    m_pending.reset(pq::PQgetResult(conn));
    const ExecStatusType status = pq::PQresultStatus(m_pending.get());
    // With rows, the first result is a SINGLE_TUPLE; an empty set gives TUPLES_OK at once.
    if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
        const QString state =
            QString::fromLatin1(pq::PQresultErrorField(m_pending.get(), PG_DIAG_SQLSTATE));
        const QString message = m_pending
                                    ? QString::fromUtf8(pq::PQresultErrorMessage(m_pending.get()))
                                    : m_reader->connectionError();
        // State and message have been copied by now, because this frees the result they came from.
        m_pending.reset();
        // libpq takes no new command on a connection until PQgetResult has returned null.
        while (PGresult* rest = pq::PQgetResult(conn))
            pq::PQclear(rest);
        // The second call passes false for firstAttempt, so the statement is prepared again at
        // most once.
        if (!literal && firstAttempt && isStalePreparation(state)) {
            m_reader->forgetName(name);
            startOnReader(values, param, false);
            return;
        }
        fail(state, message, statement.sql);
    }
}

void PgCursor::openOnConnection(const ParamLookup& param)
{
    const oracle::Statement& statement = m_translation.statements.front();
    const pgserver::Params values = bind(statement, param);
    pgserver::Link& link = *m_db.serverLink();
    const bool guarded = m_db.InTransaction();
    m_db.serverSessionTouched();
    link.makeRoom();
    // Leaves only by the return or by an exception from fail(); settle() grants another round only
    // after changing what the link knows.
    for (int attempt = 0;; ++attempt) {
        std::vector<Step> steps;
        if (guarded)
            steps.push_back({Step::Kind::Control, kSavepoint, {}, nullptr});
        addRun(link, 0, values, param, steps);
        // Inside a transaction with a fresh statement the steps are savepoint, prepare, run,
        // release, so the query's result is number 2.
        const size_t select = steps.size() - 1;
        if (guarded)
            steps.push_back({Step::Kind::Control, kRelease, {}, nullptr});
        pgserver::Outcome outcome = link.run(steps);
        if (outcome.ok()) {
            m_whole = std::move(outcome.results[select]);
            m_nextRow = 0;
            return;
        }
        // Undone before settle(), since the transaction accepts no retry until it is back at the
        // savepoint. A failure to undo is swallowed so that the statement's own error is reported.
        if (guarded) {
            try {
                link.control(kUndo);
            } catch (...) {
            }
        }
        if (!settle(link, steps, outcome, attempt == 0))
            fail(outcome.sqlState, outcome.message, statement.sql);
    }
}

// Columns are written in order, one value for each, nulls included; the types come from the last
// describe().
void PgCursor::writeRow(const pg_result* result, int row, RowStore::Writer& writer) const
{
    for (int i = 0; i < static_cast<int>(m_types.size()); ++i) {
        if (pq::PQgetisnull(result, row, i)) {
            writer.addNull();
            continue;
        }
        const char* text = pq::PQgetvalue(result, row, i);
        const int size = pq::PQgetlength(result, row, i);
        switch (m_types[size_t(i)]) {
        case TFieldType::ftFloat: {
            double number = 0;
            // from_chars takes the length, and its decimal point does not depend on the locale.
            std::from_chars(text, text + size, number);
            writer.addNumber(number);
            break;
        }
        case TFieldType::ftDateTime: {
            const QDateTime value = parseTimestamp(text, size);
            if (value.isValid())
                writer.addDateTime(value);
            else
                writer.addNull();
            break;
        }
        case TFieldType::ftBlob: {
            // The server sends bytea as escaped text, which libpq decodes into a buffer of its
            // own. That buffer must go back through PQfreemem, and addBlob() has to be finished
            // with it by then.
            size_t length = 0;
            unsigned char* data =
                pq::PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
            writer.addBlob(reinterpret_cast<const char*>(data), static_cast<int>(length));
            pq::PQfreemem(data);
            break;
        }
        // Booleans arrive as "t" or "f" and are spelled out; they need m_columnTypes, since
        // m_types shows them as plain strings.
        default:
            if (size == 0)
                writer.addNull(); // '' is null
            else if (m_columnTypes[size_t(i)] == kBool)
                writer.addText(text[0] == 't' ? QStringLiteral("true") : QStringLiteral("false"));
            else
                writer.addUtf8(text, size);
        }
    }
}

// Writes one row and returns true, or returns false at the end. The end also closes the cursor, so
// a further call returns false again.
bool PgCursor::fetch(RowStore::Writer& row)
{
    if (!m_open)
        return false;
    if (m_whole) {
        if (m_nextRow >= pq::PQntuples(m_whole.get())) {
            close();
            return false;
        }
        writeRow(m_whole.get(), m_nextRow++, row);
        return true;
    }
    // The first call finds the result that open() already read; each later one asks the connection
    // for the next.
    if (!m_pending)
        m_pending.reset(pq::PQgetResult(m_reader->handle()));
    const ExecStatusType status = pq::PQresultStatus(m_pending.get());
    if (status == PGRES_SINGLE_TUPLE) {
        writeRow(m_pending.get(), 0, row);
        // Dropped once written, so that the next call moves on.
        m_pending.reset();
        return true;
    }
    QString state, message;
    // A streamed query can fail after some rows were delivered. The error is copied here because
    // close() frees the result and gives up the reader.
    if (status != PGRES_TUPLES_OK) {
        state = QString::fromLatin1(pq::PQresultErrorField(m_pending.get(), PG_DIAG_SQLSTATE));
        message = m_pending ? QString::fromUtf8(pq::PQresultErrorMessage(m_pending.get()))
                            : m_reader->connectionError();
    }
    close();
    if (status != PGRES_TUPLES_OK)
        fail(state, message, m_translation.statements.front().sql);
    return false;
}

void PgCursor::releaseReader()
{
    // Null when the rows came from the main connection or the reader was already returned, which
    // makes repeated calls harmless.
    if (!m_reader)
        return;
    // The rest of a result set still streaming is read and dropped.
    m_pending.reset();
    // A reader must go back idle, or its next user could not send a query; after an early close
    // this may read many rows.
    while (PGresult* rest = pq::PQgetResult(m_reader->handle()))
        pq::PQclear(rest);
    m_db.serverReaders()->release(m_reader);
    m_reader = nullptr;
}

// May be called at any time and more than once. The column types stay until the next describe().
void PgCursor::close()
{
    m_whole.reset();
    releaseReader();
    m_open = false;
}

// Answers a role request by asking the server's function, with role and password bound as
// parameters and so kept out of the SQL text.
void PgCursor::checkRole()
{
    const oracle::RoleCheck& role = *m_translation.role;
    pgserver::Params values;
    values.add(25, role.role.toUtf8());
    values.add(25, role.password.toUtf8());
    m_db.serverSessionTouched();
    const pgserver::Result result(pq::PQexecParams(
        m_db.serverLink()->handle(), "SELECT valmo.verifica_papel($1, $2)", 2, values.typeData(),
        values.values(), values.lengths(), values.formats(), 0));
    // A failed query, a null or any number of rows but one becomes -1 and ends in the default
    // branch; only the answer 0 accepts the role.
    const int answer = pq::PQresultStatus(result.get()) == PGRES_TUPLES_OK &&
                               pq::PQntuples(result.get()) == 1 &&
                               !pq::PQgetisnull(result.get(), 0, 0)
                           ? std::atoi(pq::PQgetvalue(result.get(), 0, 0))
                           : -1;
    switch (answer) {
    case 0:
        return;
    case 1:
        throw EDatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role "
                                            "'%1'")
                                 .arg(role.role),
                             m_loggable);
    default:
        throw EDatabaseError(
            QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(role.role),
            m_loggable);
    }
}

// Runs all statements of the translation as a unit and returns the rows they affected in total.
// Role requests and empty translations return 0 without running a statement of the translation.
int PgCursor::exec(const ParamLookup& param)
{
    close();
    if (m_translation.role) {
        checkRole();
        return 0;
    }
    const auto& statements = m_translation.statements;
    if (statements.isEmpty())
        return 0;
    // Everything is bound before anything is sent, so a bad value leaves the database untouched.
    // The steps point into this vector, which must not change while attempts are made.
    std::vector<pgserver::Params> values;
    values.reserve(size_t(statements.size()));
    for (const oracle::Statement& statement : statements)
        values.push_back(bind(statement, param));
    pgserver::Link& link = *m_db.serverLink();
    m_db.serverSessionTouched();
    link.makeRoom();
    // One statement outside a transaction is atomic by itself; anything else runs inside a
    // savepoint (a transaction of its own when none is active).
    const bool inTransaction = m_db.InTransaction();
    // Several statements outside a transaction get one of their own, so that they take effect
    // together or not at all.
    const bool own = !inTransaction && statements.size() > 1;
    const bool guarded = inTransaction || own;
    for (int attempt = 0;; ++attempt) {
        std::vector<Step> steps;
        if (own)
            steps.push_back({Step::Kind::Control, "BEGIN", {}, nullptr});
        if (guarded)
            steps.push_back({Step::Kind::Control, kSavepoint, {}, nullptr});
        // Position of each statement's run among the steps. With two statements outside a
        // transaction, only the second fresh, the steps are BEGIN, savepoint, run, prepare, run,
        // release, COMMIT, and this holds 2 and 4.
        std::vector<size_t> runs;
        for (int i = 0; i < statements.size(); ++i) {
            addRun(link, i, values[size_t(i)], param, steps);
            runs.push_back(steps.size() - 1);
        }
        if (guarded)
            steps.push_back({Step::Kind::Control, kRelease, {}, nullptr});
        if (own)
            steps.push_back({Step::Kind::Control, "COMMIT", {}, nullptr});
        const pgserver::Outcome outcome = link.run(steps);
        if (outcome.ok()) {
            int affected = 0;
            // Results that carry rows are not counted, and a command without a row count gives an
            // empty string, which adds 0.
            for (const size_t run : runs)
                if (pq::PQresultStatus(outcome.results[run].get()) == PGRES_COMMAND_OK)
                    affected += std::atoi(pq::PQcmdTuples(outcome.results[run].get()));
            return affected;
        }
        // The next attempt starts again from the first step, so this one is undone before settle()
        // decides. A single statement outside a transaction has nothing to undo.
        try {
            if (own)
                link.control("ROLLBACK");
            else if (guarded)
                link.control(kUndo);
        } catch (...) {
        }
        if (!settle(link, steps, outcome, attempt == 0)) {
            // Finds the first run at or after the failed step. With runs at 2 and 4, a failure at
            // step 3, the second statement's prepare, gives index 1; a failed release or COMMIT
            // counts for the last statement.
            int failed = 0; // the statement whose step failed
            while (failed + 1 < statements.size() && runs[size_t(failed)] < size_t(outcome.failed))
                ++failed;
            fail(outcome.sqlState, outcome.message, statements[failed].sql);
        }
    }
}
