// Oracle's SQL functions and LIKE on the engine.
#include "OracleTestDb.h"

using namespace oracletest;

namespace {

// Needs no catalog, because the expressions use only DUAL and the functions themselves.
class FunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override { db.Install(); }

    // Goes through the same translation as any application query, so operators and literals are
    // tested along with the functions.
    QVariant Eval(const QString& expr) { return db.Run("SELECT " + expr + " FROM DUAL").Value(); }

    Connection db;
};

// Builds the expected date marked as UTC, as the values read from the engine are, so the test
// machine's time zone plays no part. Without a time it is midnight.
QDateTime At(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s), Qt::UTC);
}

// The type of the expected value chooses the comparison, so the way a case writes its expectation
// matters: 3 compares as a number, "3" as text.
void ExpectSame(const QVariant& actual, const QVariant& expected)
{
    // A mismatch in nullness leaves this function at once, since comparing the values would then
    // only add a misleading second failure.
    ASSERT_EQ(actual.isNull(), expected.isNull()) << actual.toString().toStdString();
    if (expected.isNull())
        return;
    switch (expected.typeId()) {
    case QMetaType::QDateTime:
        EXPECT_EQ(actual.toDateTime(), expected.toDateTime());
        break;
    case QMetaType::Int:
    case QMetaType::Double:
        // The tolerance allows for binary fractions: 15.7 has no exact double, and calculated
        // results may differ in the last digits.
        EXPECT_NEAR(actual.toDouble(), expected.toDouble(), 1e-9);
        break;
    default:
        EXPECT_EQ(actual.toString(), expected.toString());
    }
}

// One table of expressions and results; the groups inside it follow the kinds of function.
TEST_F(FunctionsTest, ValuesAsOracleGivesThem)
{
    struct Case
    {
        const char* expr;
        QVariant expected;
    };
    const QString sha256Abc = Sha256Hex(QStringLiteral("abc"));
    // Positions count whole characters from 1: in 'abcdef' a start of 0 acts as 1, and -3 starts
    // at 'd', so a length of 2 gives "de". INSTR with -1 searches from the end and finds the 'an'
    // at 4. DECODE treats two nulls as equal. One month after 31 January 2024 is 29 February. MOD
    // keeps the dividend's sign and returns it unchanged for a divisor of 0. 7 / 2 must be 3.5,
    // where SQLite's own integer division gives 3.
    const Case cases[] = {
        // Letters beyond ASCII.
        {"UPPER('ação')", QStringLiteral("AÇÃO")},
        {"LOWER('AÇÃO Ü')", QStringLiteral("ação ü")},
        {"UPPER(NULL)", QVariant()},
        {"INITCAP('joão da SILVA')", QStringLiteral("João Da Silva")},
        // Characters, not UTF-16 units; one character for one in case mapping.
        {"LENGTH('a😀b')", 3},
        {"SUBSTR('a😀b', 2, 1)", QStringLiteral("😀")},
        {"SUBSTR('😀😀x', -2)", QStringLiteral("😀x")},
        {"SUBSTR('a😀b', 3)", "b"},
        {"INSTR('😀a😀b', 'b')", 4},
        {"INSTR('😀a😀b', '😀', -1)", 3},
        {"LPAD('😀', 3, '*')", QStringLiteral("**😀")},
        {"RPAD('a', 3, '😀')", QStringLiteral("a😀😀")},
        {"LPAD('😀😀', 1)", QStringLiteral("😀")},
        {"LTRIM('😀😀a', '😀')", "a"},
        {"UPPER('straße')", QStringLiteral("STRAßE")},
        {"LOWER('ÁRVORE')", QStringLiteral("árvore")},
        {"INITCAP('ßa')", QStringLiteral("ßa")},
        // Nulls and choices.
        {"NVL(NULL, 5)", 5},
        {"NVL('a', 'b')", "a"},
        {"NVL2(NULL, 1, 2)", 2},
        {"DECODE(NULL, NULL, 'nulo', 'outro')", "nulo"},
        {"DECODE(2, 1, 'um', 2, 'dois')", "dois"},
        {"DECODE(3, 1, 'um', 'padrão')", QStringLiteral("padrão")},
        {"DECODE(3, 1, 'um')", QVariant()},
        {"DECODE('1', 1, 'num')", "num"},
        {"DECODE(1.0, 1, 'x')", "x"},
        {"DECODE('A', 'a', 'minúscula', 'A', 'maiúscula')", QStringLiteral("maiúscula")},
        {"GREATEST(1, 3, 2)", 3},
        {"LEAST('b', 'a', 'c')", "a"},
        {"GREATEST(1, NULL)", QVariant()},
        // Padding, including truncation and numbers.
        {"LPAD('7', 3, '0')", "007"},
        {"LPAD(7, 3, 0)", "007"},
        {"LPAD('abcd', 2)", "ab"},
        {"RPAD('abcd', 2)", "ab"},
        {"LPAD('a', 4)", "   a"},
        {"RPAD('ab', 5, 'xy')", "abxyx"},
        {"RPAD('abc', 0)", QVariant()},
        {"LPAD(NULL, 3)", QVariant()},
        {"LPAD('a', 3, '')", QVariant()},
        {"LPAD('ação', 6, '*')", QStringLiteral("**ação")},
        // Substrings.
        {"SUBSTR('abcdef', 2, 3)", "bcd"},
        {"SUBSTR('abcdef', 0, 2)", "ab"},
        {"SUBSTR('abcdef', -2)", "ef"},
        {"SUBSTR('abcdef', -3, 2)", "de"},
        {"SUBSTR('abc', 5)", QVariant()},
        {"SUBSTR('abc', -5)", QVariant()},
        {"SUBSTR('abc', 2, 0)", QVariant()},
        {"SUBSTR('ação', 2, 2)", QStringLiteral("çã")},
        {"SUBSTR(12345, 2, 2)", "23"},
        {"INSTR('banana', 'an')", 2},
        {"INSTR('banana', 'an', 1, 2)", 4},
        {"INSTR('banana', 'an', -1)", 4},
        {"INSTR('banana', 'x')", 0},
        {"LENGTH('ação')", 4},
        {"LENGTH('')", QVariant()},
        {"REPLACE('a-b-c', '-')", "abc"},
        {"REPLACE('a-b', '-', '+')", "a+b"},
        {"TRIM('  x  ')", "x"},
        {"TRIM('   ')", QVariant()},
        {"LTRIM('xxa', 'x')", "a"},
        {"CHR(65) || ASCII('A')", "A65"},
        // Dates: masks, lenient separators, defaults.
        {"TO_DATE('01/02/2024','DD/MM/YYYY')", At(2024, 2, 1)},
        {"TO_DATE('01-02-2024','DD/MM/YYYY')", At(2024, 2, 1)},
        {"TO_DATE('01/02/2024', 'DD-MM-YYYY')", At(2024, 2, 1)},
        {"TO_DATE('01022024','DD/MM/YYYY')", At(2024, 2, 1)},
        {"TO_DATE('2024-02-01','YYYY-MM-DD')", At(2024, 2, 1)},
        {"TO_DATE('1/2/24','DD/MM/RR')", At(2024, 2, 1)},
        {"TO_DATE('01-FEB-2024','DD-MON-YYYY')", At(2024, 2, 1)},
        {"TO_DATE('01-fev-2024','DD-MON-YYYY')", At(2024, 2, 1)},
        {"TO_DATE('01/02/2024 13:45:10','DD/MM/YYYY HH24:MI:SS')", At(2024, 2, 1, 13, 45, 10)},
        {"TO_DATE('01/02/2024','DD/MM/YYYY HH24:MI:SS')", At(2024, 2, 1)},
        {"TO_DATE('01/02/2024 01:05 PM','DD/MM/YYYY HH:MI AM')", At(2024, 2, 1, 13, 5)},
        {"TO_DATE('01/02/2024')", At(2024, 2, 1)},
        {"TO_DATE(NULL, 'DD/MM/YYYY')", QVariant()},
        {"DATE '2024-02-29'", At(2024, 2, 29)},
        {"TO_CHAR(TO_DATE('05/03/2024 14:07:09','DD/MM/YYYY HH24:MI:SS'), "
         "'DD/MM/YYYY HH24:MI:SS')",
         "05/03/2024 14:07:09"},
        {"TO_CHAR(TO_DATE('05/03/2024 14:07','DD/MM/YYYY HH24:MI'), 'YYYYMMDD Mon HH:MI AM')",
         "20240305 Mar 02:07 PM"},
        {"TO_CHAR(TO_DATE('05/03/2024','DD/MM/YYYY'))", "05/03/2024"},
        {"TRUNC(TO_DATE('05/03/2024 14:07','DD/MM/YYYY HH24:MI'))", At(2024, 3, 5)},
        {"TRUNC(TO_DATE('05/03/2024 14:07','DD/MM/YYYY HH24:MI'), 'MM')", At(2024, 3, 1)},
        {"ADD_MONTHS(TO_DATE('31/01/2024','DD/MM/YYYY'), 1)", At(2024, 2, 29)},
        {"LAST_DAY(TO_DATE('10/02/2023','DD/MM/YYYY'))", At(2023, 2, 28)},
        {"TO_DATE('01/02/2024','DD/MM/YYYY') < TO_DATE('15/01/2025','DD/MM/YYYY')", 1},
        // Numbers.
        {"TO_CHAR(1234.5, '9999.99')", " 1234.50"},
        {"TO_CHAR(1234.5, 'FM9,999.00')", "1,234.50"},
        {"TO_CHAR(5, '000')", " 005"},
        {"TO_CHAR(-5, '999')", "  -5"},
        {"TO_CHAR(0.5, 'FM990.00')", "0.50"},
        {"TO_CHAR(12345, '999')", "#####"},
        {"TO_CHAR(42)", "42"},
        {"TO_CHAR(0.25)", ".25"},
        {"7 / 2", 3.5},
        {"(1 ^= 2) + (1 != 1)", 1},
        {"(1 + 2) / 4 * 2", 1.5},
        {"TRUNC(15.79)", 15},
        {"TRUNC(15.79, 1)", 15.7},
        {"TRUNC(-15.79)", -15},
        {"MOD(7, 3)", 1},
        {"MOD(7, 0)", 7},
        {"MOD(-7, 3)", -1},
        {"TO_NUMBER('12.5')", 12.5},
        {"FLOOR(2.7) + CEIL(2.1)", 5},
        {"STANDARD_HASH('abc', 'SHA256')", sha256Abc},
        {"STANDARD_HASH('abc')",
         QString::fromLatin1(
             QCryptographicHash::hash("abc", QCryptographicHash::Sha1).toHex().toUpper())},
    };
    // The trace names the expression, as a failure inside ExpectSame would otherwise point only at
    // that helper.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        ExpectSame(Eval(QString::fromUtf8(c.expr)), c.expected);
    }
}

// Only the beginning of the message is compared, so a case may give the bare code or the text as
// well.
TEST_F(FunctionsTest, BadArgumentsFailWithOracleErrors)
{
    struct Case
    {
        const char* expr;
        const char* error;
    };
    // A day that no month has and 29 February of a common year share one code, while month 13 has
    // its own. RAISE_APPLICATION_ERROR turns -20010 into ORA-20010 with the caller's text, but
    // refuses -1, which lies outside the range Oracle reserves for applications.
    const Case cases[] = {
        {"TO_DATE('32/01/2024','DD/MM/YYYY')", "ORA-01847"},
        {"TO_DATE('29/02/2023','DD/MM/YYYY')", "ORA-01847"},
        {"TO_DATE('01/13/2024','DD/MM/YYYY')", "ORA-01843"},
        {"TO_DATE('ab/01/2024','DD/MM/YYYY')", "ORA-01858"},
        {"TO_DATE('01/01/2024 x','DD/MM/YYYY')", "ORA-01830"},
        {"TO_DATE('01/01/2024 25:00','DD/MM/YYYY HH24:MI')", "ORA-01850"},
        {"TO_NUMBER('x')", "ORA-01722: invalid number"},
        {"LPAD('a', 'x')", "ORA-01722: invalid number"},
        {"RAISE_APPLICATION_ERROR(-20010, 'Não pode')", "ORA-20010: Não pode"},
        {"RAISE_APPLICATION_ERROR(-1, 'x')", "ORA-21000"},
        {"SUBSTR('abc')", "ORA-00909"},
        {"DATE '2024-13-01'", "ORA-01861"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        const QString error = db.ErrorOf("SELECT " + QString::fromUtf8(c.expr) + " FROM DUAL");
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
    }
}

// Runs the same cases twice on one connection, before and after the session's characters are
// recorded, so a setting made after Install must take effect.
TEST_F(FunctionsTest, NumbersFollowTheSessionNumericCharacters)
{
    struct Case
    {
        const char* expr;
        // In both columns a null stands for an expected ORA-01722, not for a null result. The
        // first character of the setting is the decimal sign, the second the group separator.
        QVariant brazilian; // NLS_NUMERIC_CHARACTERS ',.'
        QVariant standard;  // none recorded: '.,'
    };
    // G and D in a mask follow the session, whereas a written comma or point stays as it is.
    // Joining and adding rank equally and go from left to right: 'x' || 0 + 1 first makes 'x0',
    // which is no number, so it fails under either setting. Adding first would have given 'x1'.
    const Case cases[] = {
        {"TO_CHAR(1234.5, 'FM9G990D00')", "1.234,50", "1,234.50"},
        {"TO_CHAR(-0.5, '9G990D9')", "    -0,5", "    -0.5"},
        {"TO_CHAR(1234.5, 'FM9,990.00')", "1,234.50", "1,234.50"},
        {"TO_NUMBER('1,5')", 1.5, QVariant()},
        {"TO_NUMBER('1.5')", QVariant(), 1.5},
        {"TO_NUMBER('1.234,5', '9G999D9')", 1234.5, QVariant()},
        {"TO_NUMBER('1,234.5', '9,999.9')", 1234.5, 1234.5},
        // Implicit conversions: numbers joined into text, texts in arithmetic.
        {"TO_CHAR(0.5)", ",5", ".5"},
        {"TO_CHAR(-0.5)", "-,5", "-.5"},
        {"'v=' || 1.5 || '/' || 20", "v=1,5/20", "v=1.5/20"},
        {"'1,5' * 2", 3, QVariant()},
        {"'1.5' * 2", QVariant(), 3},
        {"'1' || ',5' + 1", 2.5, QVariant()},
        {"'x' || 0 + 1", QVariant(), QVariant()},
    };
    auto check = [&](const char* expr, const QVariant& expected) {
        SCOPED_TRACE(expr);
        const QString sql = "SELECT " + QString::fromUtf8(expr) + " FROM DUAL";
        if (expected.isNull())
            EXPECT_TRUE(db.ErrorOf(sql).startsWith("ORA-01722")) << db.ErrorOf(sql).toStdString();
        else
            ExpectSame(Eval(QString::fromUtf8(expr)), expected);
    };
    // Must come before the table is created, because its absence is what the standard column
    // tests.
    for (const Case& c : cases)
        check(c.expr, c.standard);
    // A temporary table belongs to this connection alone, as a session's settings do.
    db.Exec(QStringLiteral("CREATE TEMP TABLE NLS_SESSION_PARAMETERS(PARAMETER TEXT, VALUE TEXT);"
                           "INSERT INTO NLS_SESSION_PARAMETERS VALUES "
                           "('NLS_NUMERIC_CHARACTERS', ',.')"));
    for (const Case& c : cases)
        check(c.expr, c.brazilian);
}

// Follows the same two passes as the numbers test, here for the format used when a date meets text
// without a mask.
TEST_F(FunctionsTest, DatesFollowTheSessionDateFormat)
{
    struct Case
    {
        const char* expr;
        // A null in either column stands for an expected ORA-01843, not for a null result.
        QVariant monthFirst; // NLS_DATE_FORMAT 'MM/DD/YYYY'
        QVariant standard;   // none recorded: DD/MM/YYYY
    };
    // Has its own mask, so the date is the same under both formats. Day 15 cannot be a month, so
    // text in the wrong order fails instead of passing as another date.
    const QString march15 = QStringLiteral("TO_DATE('2020-03-15', 'YYYY-MM-DD')");
    // Read as month first, '14/03/2020' has month 14 and fails; read as day first, '03/15/2020'
    // has month 15 and fails likewise. The text with the year first and a full time is accepted
    // under both formats.
    const Case cases[] = {
        {"TO_CHAR(%1)", "03/15/2020", "15/03/2020"},
        {"'em ' || %1", "em 03/15/2020", "em 15/03/2020"},
        {"CASE WHEN %1 = '03/15/2020' THEN 'sim' END", "sim", QVariant()},
        {"CASE WHEN %1 BETWEEN '14/03/2020' AND '16/03/2020' THEN 'sim' END", QVariant(), "sim"},
        {"CASE WHEN %1 IN ('2020-03-15 00:00:00') THEN 'sim' END", "sim", "sim"},
    };
    auto check = [&](const char* expr, const QVariant& expected) {
        const QString sql = "SELECT " + QString::fromUtf8(expr).arg(march15) + " FROM DUAL";
        SCOPED_TRACE(sql.toStdString());
        if (expected.isNull())
            EXPECT_TRUE(db.ErrorOf(sql).startsWith("ORA-01843")) << db.ErrorOf(sql).toStdString();
        else
            ExpectSame(Eval(QString::fromUtf8(expr).arg(march15)), expected);
    };
    for (const Case& c : cases)
        check(c.expr, c.standard);
    // Recorded only after the first pass, which relies on no format being set.
    db.Exec(QStringLiteral("CREATE TEMP TABLE NLS_SESSION_PARAMETERS(PARAMETER TEXT, VALUE TEXT);"
                           "INSERT INTO NLS_SESSION_PARAMETERS VALUES "
                           "('NLS_DATE_FORMAT', 'MM/DD/YYYY')"));
    for (const Case& c : cases)
        check(c.expr, c.monthFirst);
}

// SQLite's own LIKE ignores the case of ASCII letters, so this behaviour has to come from the
// profile.
TEST_F(FunctionsTest, LikeIsCaseSensitive)
{
    struct Case
    {
        const char* condition;
        bool matches;
    };
    // In the last case C++ halves the backslashes: SQL sees '50\%' with a single backslash as the
    // escape, which makes the percent sign an ordinary character.
    const Case cases[] = {
        {"'abc' LIKE 'a%'", true},
        {"'ABC' LIKE 'a%'", false},
        {"UPPER('ação') LIKE '%ÇÃ%'", true},
        {"'ação' LIKE '%ÇÃ%'", false},
        {"'50%' LIKE '50\\%' ESCAPE '\\'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        // DUAL has one row, so the number of rows returned is 1 when the condition holds and 0
        // when it does not.
        const Result r = db.Run("SELECT 1 FROM DUAL WHERE " + QString::fromUtf8(c.condition));
        EXPECT_EQ(r.rows.size(), c.matches ? 1 : 0);
    }
}

TEST_F(FunctionsTest, SysdateIsTheLocalClockAsADate)
{
    // The local wall clock, as a calendar value.
    const auto wallClock = [](int seconds) {
        // Takes the local date and time as they stand and only labels them UTC, without
        // converting, to make them comparable with dates from the engine.
        const QDateTime local = QDateTime::currentDateTime().addSecs(seconds);
        return QDateTime(local.date(), local.time(), Qt::UTC);
    };
    // The margin of a second on each side is needed because a date holds whole seconds: at
    // 12:00:00.700 SYSDATE is 12:00:00, which is earlier than the exact time taken before the
    // query.
    const QDateTime before = wallClock(-1);
    const Result r = db.Run(QStringLiteral("SELECT SYSDATE, TRUNC(SYSDATE) D FROM DUAL"));
    const QDateTime after = wallClock(1);
    // Both columns are computed and not read from a table, yet they must still be recognised as
    // dates.
    EXPECT_EQ(r.types, (QList<oracle::ColumnType>{oracle::ColumnType::DateTime,
                                                  oracle::ColumnType::DateTime}));
    const QDateTime now = r.Value(0, 0).toDateTime();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    // The expected midnight comes from the day SYSDATE returned, not from the test's clock, which
    // may already show another day.
    EXPECT_EQ(r.Value(0, 1).toDateTime(), QDateTime(now.date(), QTime(0, 0), Qt::UTC));
}

} // namespace
