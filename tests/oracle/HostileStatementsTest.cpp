// Statements that once crashed, hung or ran into undefined behaviour in the profile. Each runs in
// a child process with a time limit, so that a crash or a hang fails its case instead of the run.
#include "OracleTestDb.h"
#include "platform/db/oracle/Lexer.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace oracletest;
using oracle::sql::NestingError;

namespace {

// Handed to alarm() inside each child, so the limit counts for one statement, not for the whole
// table.
constexpr unsigned kSecondsPerCase = 10;

// What the statement gives: the error text, or the first value ("<null>" for null).
QString Outcome(const Connection& db, const QString& sql)
{
    // A database error counts as a valid answer here, so its text is returned in the same way as a
    // value.
    try {
        const QVariant v = db.Run(sql).Value();
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
}

struct ChildResult
{
    bool finished = false; // exited by itself, neither killed nor timed out
    QString outcome;
    // Filled when the pipe cannot be made or a signal ended the child; a child that exits with a
    // non-zero code leaves it empty.
    QString how;
};

// Runs Outcome() in a child process that the alarm ends after kSecondsPerCase.
ChildResult RunIsolated(const Connection& db, const QString& sql)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {false, {}, QStringLiteral("pipe failed")};
    // The child gets a copy of the parent's memory, including the in-memory database, so whatever
    // a statement does there does not reach the next case.
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // SIGALRM is left at its default action, which ends the process even while it is stuck in
        // a loop inside the engine.
        alarm(kSecondsPerCase);
        // The cut at 2000 UTF-16 units keeps the text to 6000 bytes of UTF-8 at most.
        const QByteArray text = Outcome(db, sql).left(2000).toUtf8();
        const ssize_t written = write(fds[1], text.constData(), size_t(text.size()));
        // _exit skips the exit handlers and stream buffers copied from the parent, which would
        // otherwise run or be flushed twice. Code 3 marks an incomplete write.
        _exit(written == text.size() ? 0 : 3);
    }
    // The parent must drop its own write end, or read() below would never report the end of the
    // data.
    close(fds[1]);
    QByteArray text;
    char buffer[4096];
    ssize_t n;
    // Reading comes before waitpid(), so a child can't block on a full pipe while the parent waits
    // for it.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ChildResult result;
    result.outcome = QString::fromUtf8(text);
    // Exit code 0 also proves that the whole outcome went into the pipe.
    result.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (WIFSIGNALED(status))
        result.how = WTERMSIG(status) == SIGALRM
                         ? QStringLiteral("no answer within %1 s").arg(kSecondsPerCase)
                         : QStringLiteral("killed by signal %1").arg(WTERMSIG(status));
    return result;
}

TEST(HostileStatementsTest, EndWithAnAnswerOrAnOracleError)
{
    Connection db;
    // The catalog tables have to exist before Install(), which reads them.
    CreateCatalog(db);
    db.Install();
    // 10000 opening parentheses, a 1 and 10000 closing ones: 20001 characters, used both bare and
    // inside a SELECT.
    const QString deep = QString(10000, u'(') + u'1' + QString(10000, u')');
    QString longDateChain = QStringLiteral("SELECT SYSDATE");
    for (int i = 0; i < 5000; ++i)
        longDateChain += QStringLiteral(" + 1");
    struct Case
    {
        QString sql;
        // Being a prefix, "ORA-00932" accepts whatever message text follows the code.
        QString outcome; // expected prefix
    };
    // The numeric cases sit at the edges of the C++ types. For example, -9223372036854775807-1 is
    // the smallest 64-bit integer, whose division by -1 overflows, yet MOD has to answer 0.
    const Case cases[] = {
        {"SELECT 1 - SYSDATE FROM DUAL",
         "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"SELECT :p - SYSDATE FROM DUAL", "ORA-00932"},
        {"SELECT SYSDATE + SYSDATE FROM DUAL", "ORA-00975: date + date not allowed"},
        {"SELECT SYSDATE * 2 FROM DUAL", "ORA-00932"},
        {"SELECT MOD(-9223372036854775807-1, -1) FROM DUAL", "0"},
        {"SELECT TO_CHAR(0, 'FM') FROM DUAL", "ORA-01481: invalid number format model"},
        {"SELECT TO_CHAR(0.5, '.') FROM DUAL", "ORA-01481"},
        {"SELECT TO_CHAR(0.5, 'D') FROM DUAL", "ORA-01481"},
        {"SELECT TO_CHAR(0.5, 'S') FROM DUAL", "ORA-01481"},
        {"SELECT TO_CHAR(0.5, '$') FROM DUAL", "ORA-01481"},
        {"SELECT TO_CHAR(0.5, 'MI') FROM DUAL", "ORA-01481"},
        {"SELECT TO_CHAR(0, '.9') FROM DUAL", " .0"},
        {"SELECT GREATEST() FROM DUAL", "ORA-00938: not enough arguments for function"},
        {"SELECT LEAST() FROM DUAL", "ORA-00938"},
        {"SELECT LENGTH(LPAD('x', 1e9)) FROM DUAL", "4000"},
        {"SELECT LPAD('x', 5, ZEROBLOB(0)) FROM DUAL", "<null>"},
        {"SELECT INSTR('abc', ZEROBLOB(0), 1, 1e15) FROM DUAL", "<null>"},
        {"SELECT REPLACE('abc', ZEROBLOB(0), 'x') FROM DUAL", "abc"},
        {"SELECT SUBSTR('abc', 1e300, -1e300) FROM DUAL", "<null>"},
        {"SELECT SUBSTR('abc', -1e300) FROM DUAL", "<null>"},
        {"SELECT SUBSTR('abc', 2, 1e300) FROM DUAL", "bc"},
        {"SELECT CHR(-1) FROM DUAL", "ORA-01428"},
        {"SELECT CHR(1e20) FROM DUAL", "ORA-01428"},
        {"SELECT ADD_MONTHS(SYSDATE, 1e12) FROM DUAL",
         "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"SELECT ADD_MONTHS(SYSDATE, -1e300) FROM DUAL", "ORA-01841"},
        {"SELECT SYSDATE + 1e300 FROM DUAL", "ORA-01841"},
        {"SELECT RAISE_APPLICATION_ERROR(1e308, 'x') FROM DUAL", "ORA-21000"},
        {"SELECT CASE//SELECT END||", "ORA-"},
        {"SELECT CASE WHEN 1 = 1 THEN 2 END || 'x' FROM DUAL", "2x"},
        {deep, NestingError()},
        {"SELECT " + deep + " FROM DUAL", NestingError()},
        {longDateChain + " FROM DUAL", NestingError()},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters because the nested statements are thousands of characters long.
        SCOPED_TRACE(c.sql.left(80).toStdString());
        const ChildResult r = RunIsolated(db, c.sql);
        EXPECT_TRUE(r.finished) << r.how.toStdString();
        EXPECT_TRUE(r.outcome.startsWith(c.outcome))
            << "expected " << c.outcome.toStdString() << ", got " << r.outcome.toStdString();
    }
}

} // namespace
