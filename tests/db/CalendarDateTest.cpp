/*
 * Checks that date-times held as day numbers keep their calendar value whatever the computer's
 * time zone does. One suite converts numbers to QDateTime and back without a database; the other
 * sends dates through SQL arithmetic, field reads, cached updates and parameters on both engines.
 * The database fixture sets the zone before it connects and restores it after it has been taken
 * down. Expected values are fixed day numbers, so a result that passed through local time shows up
 * as a shifted or missing date.
 */
#include "DbFixture.h"

#include "platform/db/TUpdateSQL.h"
#include "tests/support/ScopedTimeZone.h"

namespace {

// Day-based date-times are calendar values: in zones whose daylight saving skips an hour (Brazil
// skipped the midnight of 2018-11-04, Portugal 01:00 of 2024-03-31) they neither vanish nor move.
class DayNumberTest : public ::testing::TestWithParam<const char*>
{
};

// The same values through the database of each engine, in each zone.
class CalendarDateTest : public DbFixture,
                         public ::testing::WithParamInterface<std::tuple<Engine, const char*>>
{
protected:
    // The tuple holds the engine first and the zone second, in the order Combine receives them
    // below.
    Engine engine() const override { return std::get<0>(GetParam()); }
    const char* zone() const { return std::get<1>(GetParam()); }

    void SetUp() override
    {
        // The zone is set before the connection opens: the server session takes this computer's.
        m_zone = std::make_unique<ScopedTimeZone>(zone());
        DbFixture::SetUp();
    }
    // The reverse of SetUp: the database fixture is taken down while the test's zone is still in
    // force, and the zone is given back last.
    void TearDown() override
    {
        DbFixture::TearDown();
        m_zone.reset();
    }

    // The engine itself formats the date as text, so what is compared does not pass through the
    // client's date conversion, which is the thing under test.
    QString storedDate(const QString& codigo)
    {
        return scalar(QStringLiteral("SELECT TO_CHAR(DATA, 'YYYY-MM-DD HH24:MI:SS') FROM ITEM "
                                     "WHERE CODIGO = '%1'")
                          .arg(codigo))
            .toString();
    }

private:
    std::unique_ptr<ScopedTimeZone> m_zone;
};

TEST_P(DayNumberTest, DayNumbersConvertWithoutLocalTime)
{
    const ScopedTimeZone zone(GetParam());
    // Day 0 is 1899-12-30. In a negative number the fraction still counts forward from midnight:
    // -1.25 is one day back, at 06:00, not 18:00 two days back. 0.9999999999 lies about 9
    // microseconds before midnight and rounds up into the next day. 45382.0625 is 01:30, inside
    // the hour Lisbon skipped.
    const struct
    {
        double day;
        const char* text;
    } cases[] = {
        {43408.0, "2018-11-04 00:00:00"}, {43408.5, "2018-11-04 12:00:00"},
        {45382.5, "2024-03-31 12:00:00"}, {45382.0625, "2024-03-31 01:30:00"},
        {-1.25, "1899-12-29 06:00:00"},   {0.9999999999, "1899-12-31 00:00:00"},
    };
    for (const auto& c : cases) {
        const QDateTime dt = datetime::ToQDateTime(c.day);
        EXPECT_EQ(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QLatin1String(c.text))
            << c.day;
    }
    // The rounded case is left out because it cannot come back: it was turned into midnight of day
    // 1, which reads as 1.0.
    for (const auto& c : cases)
        if (c.day != 0.9999999999)
            EXPECT_DOUBLE_EQ(datetime::FromQDateTime(datetime::ToQDateTime(c.day)), c.day);
    EXPECT_EQ(datetime::DateToStr(43408.75), QStringLiteral("04/11/2018"));
}

// Evaluates date arithmetic in the engine around the Brazilian change of 2018-11-04. A day counts
// as 24 hours throughout: C, from 3 to 5 November, is exactly 2, although only 47 hours passed in
// Sao Paulo.
TEST_P(CalendarDateTest, DatesComputeAsWritten)
{
    auto dates =
        query({QStringLiteral("SELECT TO_DATE('04/11/2018', 'DD/MM/YYYY') A,"),
               QStringLiteral("       TO_DATE('03/11/2018 12:00', 'DD/MM/YYYY HH24:MI') + 1 B,"),
               QStringLiteral("       TO_DATE('05/11/2018', 'DD/MM/YYYY') - TO_DATE('03/11/2018', "
                              "'DD/MM/YYYY') C,"),
               QStringLiteral("       ADD_MONTHS(TO_DATE('04/10/2018', 'DD/MM/YYYY'), 1) D,"),
               QStringLiteral("       TO_DATE('04/11/2018 18:00', 'DD/MM/YYYY HH24:MI') - 0.75 E,"),
               QStringLiteral("       TO_DATE('04/11/2018 06:00', 'DD/MM/YYYY HH24:MI') - "
                              "TO_DATE('03/11/2018', 'DD/MM/YYYY') F,"),
               QStringLiteral("       TRUNC(TO_DATE('04/11/2018 13:30', 'DD/MM/YYYY HH24:MI')) G,"),
               QStringLiteral("       LAST_DAY(TO_DATE('04/02/2020', 'DD/MM/YYYY')) H,"),
               QStringLiteral("       ADD_MONTHS(TO_DATE('31/01/2020', 'DD/MM/YYYY'), 1) I,"),
               QStringLiteral("       MONTHS_BETWEEN(TO_DATE('04/11/2018', 'DD/MM/YYYY'), "
                              "TO_DATE('04/10/2018', 'DD/MM/YYYY')) J,"),
               QStringLiteral("       MONTHS_BETWEEN(TO_DATE('20/11/2018', 'DD/MM/YYYY'), "
                              "TO_DATE('04/11/2018', 'DD/MM/YYYY')) K,"),
               QStringLiteral("       TRUNC(SYSDATE) - TRUNC(SYSDATE - 1) L,"),
               QStringLiteral("       1.5 + TO_DATE('03/11/2018', 'DD/MM/YYYY') M"),
               QStringLiteral("  FROM DUAL")});
    dates->Open();
    const auto value = [&](const char* name) { return dates->FieldByName(QLatin1String(name)); };
    // The skipped midnight has to arrive as a date and not as null.
    EXPECT_FALSE(value("A").IsNull());
    const struct
    {
        const char* column;
        double day;
    } moments[] = {{"A", 43408.0}, {"B", 43408.5}, {"D", 43408.0}, {"E", 43408.0},
                   {"G", 43408.0}, {"H", 43890.0}, {"I", 43890.0}, {"M", 43408.5}};
    for (const auto& m : moments)
        EXPECT_DOUBLE_EQ(value(m.column).AsDateTime(), m.day) << m.column;
    // K is 16/31 because MONTHS_BETWEEN counts the days of a partial month against a month of 31
    // days. F is one day and six hours, 1.25. L is 1 on whatever day the test runs.
    const struct
    {
        const char* column;
        double number;
    } numbers[] = {{"C", 2.0}, {"F", 1.25}, {"J", 1.0}, {"K", 16.0 / 31.0}, {"L", 1.0}};
    for (const auto& n : numbers)
        EXPECT_DOUBLE_EQ(value(n.column).AsFloat(), n.number) << n.column;
}

TEST_P(CalendarDateTest, DatesReadAndWriteAsWritten)
{
    const auto insert = [this](const char* codigo, double day) {
        elsewhere(QStringLiteral("INSERT INTO ITEM(CODIGO, DESCRICAO, DATA) VALUES(:CODIGO, 'a', "
                                 ":DATA)"),
                  [&](TQuery& q) {
                      q.ParamByName(QStringLiteral("CODIGO")).SetAsString(QLatin1String(codigo));
                      q.ParamByName(QStringLiteral("DATA")).SetAsDateTime(day);
                  });
    };
    insert("001", 43408.0); // 2018-11-04 00:00, a midnight Brazil skipped
    insert("002", 43407.5); // 2018-11-03 12:00

    auto q = query({QStringLiteral("SELECT CODIGO, DESCRICAO, DATA FROM ITEM ORDER BY CODIGO")});
    TUpdateSQL upd;
    // DATA is written by every update, even when only DESCRICAO was edited, so the date of row 001
    // makes a full trip from the database and back.
    upd.ModifySQL.Assign({QStringLiteral("UPDATE ITEM SET DESCRICAO = :DESCRICAO, DATA = :DATA "
                                         "WHERE CODIGO = :OLD_CODIGO")});
    q->CachedUpdates = true;
    q->UpdateObject = &upd;
    q->Open();
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("DATA")).AsDateTime(), 43408.0);
    EXPECT_EQ(q->FieldByName(QStringLiteral("DATA")).AsString(), QStringLiteral("04/11/2018"));
    q->Edit(); // another column changes: the date is written back as read
    q->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("changed"));
    q->Post();
    q->Next();
    q->Edit();
    q->FieldByName(QStringLiteral("DATA")).SetAsDateTime(45382.5);
    q->Post();
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(storedDate(QStringLiteral("001")), QStringLiteral("2018-11-04 00:00:00"));
    EXPECT_EQ(storedDate(QStringLiteral("002")), QStringLiteral("2024-03-31 12:00:00"));

    // Dates typed as text and dates as parameters.
    q->Edit();
    // The dataset is still on row 002. 00:30 lies in the hour Sao Paulo skipped that day, so a
    // conversion through local time could not keep it.
    q->FieldByName(QStringLiteral("DATA")).SetAsString(QStringLiteral("04/11/2018 00:30"));
    q->Post();
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(storedDate(QStringLiteral("002")), QStringLiteral("2018-11-04 00:30:00"));
    auto byParam = query({QStringLiteral("SELECT CODIGO FROM ITEM WHERE DATA = :d")});
    // Row 002 now stands at 00:30 of the same day, so only an unshifted midnight finds row 001.
    byParam->ParamByName(QStringLiteral("d")).SetAsDateTime(43408.0);
    byParam->Open();
    EXPECT_EQ(byParam->Fields(0).AsString(), QStringLiteral("001"));
}

// The first two zones skip an hour on dates used above; UTC has no daylight saving and serves as
// the reference.
const auto kZones = ::testing::Values("America/Sao_Paulo", "Europe/Lisbon", "UTC");

// Test names may hold only letters, digits and underscores, so "Europe/Lisbon" becomes
// "Europe_Lisbon".
std::string ZoneName(const char* zone)
{
    return QString::fromLatin1(zone).replace(u'/', u'_').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Zones, DayNumberTest, kZones,
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return ZoneName(info.param);
                         });
// Two engines by three zones: each database test runs six times.
INSTANTIATE_TEST_SUITE_P(Zones, CalendarDateTest,
                         ::testing::Combine(::testing::Values(Engine::Embedded, Engine::Server),
                                            kZones),
                         [](const ::testing::TestParamInfo<std::tuple<Engine, const char*>>& info) {
                             return std::string(EngineName(std::get<0>(info.param))) + '_' +
                                    ZoneName(std::get<1>(info.param));
                         });

} // namespace
