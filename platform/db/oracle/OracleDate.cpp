/*
 * Reads and writes dates by Oracle format masks and converts them to and from the engine's own
 * date text. Both directions first cut the mask into elements with SplitMask. Parsing then
 * consumes the value from left to right and checks year, month and day together at the end, while
 * formatting appends one piece per element. ParseDefault tries the engine's form first and then
 * picks a mask by the look of the text. Dates are built through Calendar and so are in UTC;
 * failures come back as nullopt, and the mask parser adds an ORA message.
 */
#include "OracleDate.h"

#include <QRegularExpression>
#include <QStringList>

namespace oracle::date {

namespace {

const char* const kMonths[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                               "MAY",       "JUNE",     "JULY",     "AUGUST",
                               "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
// Used only for reading, beside the English names; FormatWithMask writes the English ones.
const char* const kMonthsPt[] = {"JANEIRO",  "FEVEREIRO", "MARCO",    "ABRIL",
                                 "MAIO",     "JUNHO",     "JULHO",    "AGOSTO",
                                 "SETEMBRO", "OUTUBRO",   "NOVEMBRO", "DEZEMBRO"};
// Starts on Monday because QDate::dayOfWeek counts Monday as 1, so the index is that number minus
// one.
const char* const kDays[] = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                             "FRIDAY", "SATURDAY", "SUNDAY"};

// Mask elements, longest first.
const char* const kElements[] = {
    "HH24", "HH12", "YYYY", "RRRR", "MONTH", "A.M.", "P.M.", "DDD", "MON", "DAY", "YYY", "YY", "RR",
    "MM",   "DD",   "DY",   "HH",   "MI",    "SS",   "AM",   "PM",  "FM",  "FX",  "Y",   "D",  "Q"};

// An empty code marks literal text; that is what the parser and the formatter test first.
struct Element
{
    QString code;    // upper-case element, empty for literal text
    QString literal; // separator or quoted text
    QString written; // as written in the mask (for the case of names)
};

// Tries the known elements at each position in the order of their list, so HH24 wins over HH and
// MONTH over MON. A character that starts none becomes a literal of its own, so splitting never
// fails: DD/MM gives DD, / and MM.
QList<Element> SplitMask(const QString& mask)
{
    QList<Element> out;
    int i = 0;
    while (i < mask.size()) {
        if (mask[i] == u'"') {
            const int end = mask.indexOf(u'"', i + 1);
            // Without a closing quote, the rest of the mask is literal text; a length of -1 makes
            // mid run to the end.
            const QString text = mask.mid(i + 1, end < 0 ? -1 : end - i - 1);
            out.append({{}, text, {}});
            i = end < 0 ? int(mask.size()) : end + 1;
            continue;
        }
        bool matched = false;
        for (const char* e : kElements) {
            const QLatin1String code(e);
            if (mask.mid(i, code.size()).compare(code, Qt::CaseInsensitive) == 0) {
                out.append({QString(code), {}, mask.mid(i, code.size())});
                i += int(code.size());
                matched = true;
                break;
            }
        }
        if (!matched) {
            out.append({{}, QString(mask[i]), {}});
            ++i;
        }
    }
    return out;
}

// The first two letters of the mask element decide: Month gives January, month gives january and
// MONTH gives JANUARY.
QString CaseLike(const QString& upper, const QString& written)
{
    if (written.size() >= 2 && written[0].isUpper() && written[1].isLower())
        return upper.left(1) + upper.mid(1).toLower();
    if (!written.isEmpty() && written[0].isLower())
        return upper.toLower();
    return upper;
}

// YY stays in the current century, while RR picks one by halves. In 2024, RR reads 49 as 2049 and
// 50 as 1950; in 2060, it reads 49 as 2149 and 50 as 2050. The result depends on the machine's
// date.
int TwoDigitYear(int yy, bool rr)
{
    const int current = QDate::currentDate().year();
    const int century = current / 100 * 100;
    if (!rr)
        return century + yy;
    const int currentYy = current % 100;
    if (yy < 50)
        return currentYy < 50 ? century + yy : century + 100 + yy;
    return currentYy < 50 ? century - 100 + yy : century + yy;
}

// Compares three letters with both languages at once, so FEB and FEV both give 2 and no language
// has to be set. What follows the third letter is ignored; shorter or unknown words give 0.
int MonthFromName(const QString& word)
{
    const QString w = word.toUpper().replace(u'Ç', u'C').left(3);
    for (int m = 0; m < 12; ++m) {
        if (QLatin1String(kMonths[m]).left(3) == w || QLatin1String(kMonthsPt[m]).left(3) == w)
            return m + 1;
    }
    return 0;
}

bool IsSeparator(QChar c)
{
    return !c.isLetterOrNumber();
}

} // namespace

QDateTime Calendar(const QDate& date, const QTime& time)
{
    // UTC has no daylight saving, so every time of day exists and adding days or seconds never
    // shifts the clock.
    return QDateTime(date, time, Qt::UTC);
}

// Fractions of a second are dropped. The fixed width makes text order equal date order for
// four-digit years.
QString ToEngineText(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The time may be missing, and so may its seconds and fraction. Groups that did not match are
// empty and convert to 0, so a date alone means midnight.
std::optional<QDateTime> ParseEngineText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int msec = 0;
    if (m.capturedLength(7))
        msec = m.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), msec);
    // The pattern checks only the number of digits; 2024-02-30 is refused here.
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return Calendar(d, t);
}

std::optional<QDateTime> ParseLiteral(const QString& text)
{
    return ParseEngineText(text.trimmed());
}

// Moves one position through the value while going through the mask. Punctuation need not agree,
// so 01-02-2024 fits DD/MM/YYYY. The error text is written only on failure and only when a pointer
// is given.
std::optional<QDateTime> ParseWithMask(const QString& value, const QString& mask, QString* error)
{
    auto fail = [&](const char* text) -> std::optional<QDateTime> {
        if (error)
            *error = QLatin1String(text);
        return std::nullopt;
    };
    const QDate today = QDate::currentDate();
    // Fields that the mask or the value leaves out keep these defaults: the first day of the
    // current month, at midnight. So 15 read by DD is the 15th of this month.
    int year = today.year(), month = today.month(), day = 1;
    int hour = 0, minute = 0, second = 0;
    int pm = -1; // meridian: -1 none, 0 AM, 1 PM
    bool hour12 = false;
    const int n = int(value.size());
    int pos = 0;
    for (const Element& el : SplitMask(mask)) {
        if (el.code.isEmpty()) {
            // Longer quoted text is consumed whole when the value has it, because its letters
            // would not pass as separators. Otherwise any run of separators is skipped, and
            // finding none is no error.
            if (el.literal.size() > 1 &&
                value.mid(pos, el.literal.size()).compare(el.literal, Qt::CaseInsensitive) == 0) {
                pos += int(el.literal.size());
                continue;
            }
            while (pos < n && IsSeparator(value[pos]))
                ++pos;
            continue;
        }
        if (el.code == QLatin1String("FM") || el.code == QLatin1String("FX"))
            continue;
        while (pos < n && IsSeparator(value[pos]))
            ++pos;
        // A value may be shorter than its mask: 10/05 by DD/MM/YYYY keeps the current year.
        if (pos >= n)
            break; // the rest of the mask takes its defaults
        const QString& c = el.code;
        if (c == QLatin1String("MON") || c == QLatin1String("MONTH") || c == QLatin1String("DY") ||
            c == QLatin1String("DAY") || c == QLatin1String("AM") || c == QLatin1String("PM") ||
            c == QLatin1String("A.M.") || c == QLatin1String("P.M.")) {
            int e = pos;
            // Dots count as part of the word so that p.m. is read in one go; they are removed
            // before the comparison below.
            while (e < n && (value[e].isLetter() || value[e] == u'.'))
                ++e;
            const QString word = value.mid(pos, e - pos);
            pos = e;
            // Day names enter neither branch: the word is consumed but does not affect the date.
            // For the meridian, the value decides, so AM in the mask also accepts PM.
            if (c.startsWith(QLatin1String("MON"))) {
                month = MonthFromName(word);
                if (month == 0)
                    return fail("ORA-01843: not a valid month");
            } else if (c.startsWith(u'A') || c.startsWith(u'P')) {
                const QString w = word.toUpper().remove(u'.');
                if (w == QLatin1String("AM"))
                    pm = 0;
                else if (w == QLatin1String("PM"))
                    pm = 1;
                else
                    return fail("ORA-01855: AM/A.M. or PM/P.M. required");
            }
            continue;
        }
        // The width is an upper limit. It splits 20240115 by YYYYMMDD into 2024, 01 and 15, yet
        // lets 1/2 pass with single digits. YY and RR take up to four, so 15/01/2024 also fits
        // DD/MM/YY.
        int width = 2;
        if (c == QLatin1String("YYYY") || c == QLatin1String("RRRR") || c == QLatin1String("YY") ||
            c == QLatin1String("RR") || c == QLatin1String("YYY"))
            width = 4;
        else if (c == QLatin1String("DDD"))
            width = 3;
        else if (c == QLatin1String("D") || c == QLatin1String("Y") || c == QLatin1String("Q"))
            width = 1;
        int e = pos;
        while (e < n && e - pos < width && value[e].isDigit())
            ++e;
        if (e == pos)
            return fail(
                "ORA-01858: a non-numeric character was found where a numeric was expected");
        const int digits = e - pos;
        const int number = value.mid(pos, digits).toInt();
        pos = e;
        if (c == QLatin1String("YYYY") || c == QLatin1String("RRRR") || c == QLatin1String("YYY") ||
            c == QLatin1String("Y")) {
            // Two digits under RRRR follow the RR rule, while YYYY takes the number as it stands,
            // so 24 is the year 24.
            year =
                (digits <= 2 && c == QLatin1String("RRRR")) ? TwoDigitYear(number, true) : number;
            // Three digits are completed with the current millennium: 024 gives 2024 as long as
            // today's year begins with 2.
            if (c == QLatin1String("YYY") && digits == 3)
                year = today.year() / 1000 * 1000 + number;
        } else if (c == QLatin1String("YY") || c == QLatin1String("RR")) {
            year = digits <= 2 ? TwoDigitYear(number, c == QLatin1String("RR")) : number;
        } else if (c == QLatin1String("MM")) {
            month = number;
        } else if (c == QLatin1String("DD")) {
            day = number;
        } else if (c == QLatin1String("DDD")) {
            if (number < 1 || number > QDate(year, 1, 1).daysInYear())
                return fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
            // Counts within the year known at this point: day 60 is 29 February in 2024 but 1
            // March in 2023.
            const QDate d = QDate(year, 1, 1).addDays(number - 1);
            month = d.month();
            day = d.day();
        } else if (c == QLatin1String("HH24")) {
            hour = number;
            if (hour > 23)
                return fail("ORA-01850: hour must be between 0 and 23");
        } else if (c == QLatin1String("HH") || c == QLatin1String("HH12")) {
            hour = number;
            // The conversion waits until after the loop, since the meridian may stand before or
            // after the hour.
            hour12 = true;
            if (hour < 1 || hour > 12)
                return fail("ORA-01849: hour must be between 1 and 12");
        } else if (c == QLatin1String("MI")) {
            minute = number;
            if (minute > 59)
                return fail("ORA-01851: minutes must be between 0 and 59");
        } else if (c == QLatin1String("SS")) {
            second = number;
            if (second > 59)
                return fail("ORA-01852: seconds must be between 0 and 59");
        }
    }
    // Trailing blanks are accepted; anything else left over is an error.
    while (pos < n && value[pos].isSpace())
        ++pos;
    if (pos < n)
        return fail("ORA-01830: date format picture ends before converting entire input string");
    // Comes before the day check because QDate has no year 0: its months would have no days, and
    // the day would be blamed instead.
    if (year == 0)
        return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    if (month < 1 || month > 12)
        return fail("ORA-01843: not a valid month");
    // Checked only now because the last day depends on month and year, which may come after the
    // day in the mask.
    if (day < 1 || day > QDate(year, month, 1).daysInMonth())
        return fail("ORA-01847: day of month must be between 1 and last day of month");
    // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13. Without a meridian the hour counts as
    // AM, so 12 becomes 0. Hours read by HH24 are not touched.
    if (hour12) {
        if (pm == 1 && hour < 12)
            hour += 12;
        else if (pm != 1 && hour == 12)
            hour = 0;
    }
    return Calendar(QDate(year, month, day), QTime(hour, minute, second));
}

std::optional<QDateTime> ParseDefault(const QString& value, QString* error)
{
    const QString v = value.trimmed();
    // The strict form goes first because only it accepts a T before the time or a fraction of a
    // second.
    if (auto engine = ParseEngineText(v))
        return engine;
    // Four digits and then a non-digit mean that the year comes first, as in 2024/1/5; other
    // texts, such as 5/1/2024, are read day first. Both masks also take a date without a time.
    static const QRegularExpression iso(QStringLiteral(R"(^\d{4}\D)"));
    if (iso.match(v).hasMatch())
        return ParseWithMask(v, QStringLiteral("YYYY-MM-DD HH24:MI:SS"), error);
    return ParseWithMask(v, QStringLiteral("DD/MM/YYYY HH24:MI:SS"), error);
}

QString FormatWithMask(const QDateTime& value, const QString& mask)
{
    const QDate d = value.date();
    const QTime t = value.time();
    // Each FM in the mask flips this, and it holds for the elements after it: 5 January by
    // FMDD/FMMM gives 5/01.
    bool fm = false;
    QString out;
    auto num = [&](int v, int width) {
        out += fm ? QString::number(v) : QString::number(v).rightJustified(width, u'0');
    };
    // Pads to the width asked for, nine for MONTH and DAY, the length of SEPTEMBER and WEDNESDAY,
    // so columns line up. MON and DY always have three letters and bypass this.
    auto name = [&](const QString& upper, const QString& written, int width) {
        QString text = CaseLike(upper, written);
        if (!fm)
            text = text.leftJustified(width, u' ');
        out += text;
    };
    // D counts from Sunday: Qt's 7 gives 7 % 7 + 1 = 1, and Monday gives 2. Q groups months by
    // three: May gives (5 - 1) / 3 + 1 = 2. The 12-hour elements write hours 0 and 12 as 12. AM
    // and PM in the mask are interchangeable: the hour picks the word, so 15:00 under AM writes
    // PM.
    for (const Element& el : SplitMask(mask)) {
        const QString& c = el.code;
        if (c.isEmpty())
            out += el.literal;
        else if (c == QLatin1String("FM"))
            fm = !fm;
        else if (c == QLatin1String("FX"))
            continue;
        else if (c == QLatin1String("YYYY") || c == QLatin1String("RRRR"))
            num(d.year(), 4);
        else if (c == QLatin1String("YYY"))
            num(d.year() % 1000, 3);
        else if (c == QLatin1String("YY") || c == QLatin1String("RR"))
            num(d.year() % 100, 2);
        else if (c == QLatin1String("Y"))
            num(d.year() % 10, 1);
        else if (c == QLatin1String("Q"))
            num((d.month() - 1) / 3 + 1, 1);
        else if (c == QLatin1String("MM"))
            num(d.month(), 2);
        else if (c == QLatin1String("MONTH"))
            name(QLatin1String(kMonths[d.month() - 1]), el.written, 9);
        else if (c == QLatin1String("MON"))
            out += CaseLike(QLatin1String(kMonths[d.month() - 1]).left(3), el.written);
        else if (c == QLatin1String("DD"))
            num(d.day(), 2);
        else if (c == QLatin1String("DDD"))
            num(d.dayOfYear(), 3);
        else if (c == QLatin1String("D"))
            num(d.dayOfWeek() % 7 + 1, 1);
        else if (c == QLatin1String("DAY"))
            name(QLatin1String(kDays[d.dayOfWeek() - 1]), el.written, 9);
        else if (c == QLatin1String("DY"))
            out += CaseLike(QLatin1String(kDays[d.dayOfWeek() - 1]).left(3), el.written);
        else if (c == QLatin1String("HH24"))
            num(t.hour(), 2);
        else if (c == QLatin1String("HH") || c == QLatin1String("HH12"))
            num(t.hour() % 12 == 0 ? 12 : t.hour() % 12, 2);
        else if (c == QLatin1String("MI"))
            num(t.minute(), 2);
        else if (c == QLatin1String("SS"))
            num(t.second(), 2);
        else if (c == QLatin1String("AM") || c == QLatin1String("PM"))
            out +=
                CaseLike(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"), el.written);
        else if (c == QLatin1String("A.M.") || c == QLatin1String("P.M."))
            out += CaseLike(t.hour() < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."),
                            el.written);
    }
    return out;
}

// Clears what is smaller than the unit: 2024-05-17 14:35:20 gives 2024-05-01 by MM and 14:35:00 on
// the same day by MI. An empty unit means the day; an unknown one gives nullopt.
std::optional<QDateTime> Truncate(const QDateTime& value, const QString& unit)
{
    const QString u = unit.trimmed().toUpper();
    const QDate d = value.date();
    const QTime t = value.time();
    if (u.isEmpty() || u == QLatin1String("DD") || u == QLatin1String("DDD") ||
        u == QLatin1String("J"))
        return Calendar(d);
    if (u == QLatin1String("MM") || u == QLatin1String("MON") || u == QLatin1String("MONTH"))
        return Calendar(QDate(d.year(), d.month(), 1));
    if (u == QLatin1String("YYYY") || u == QLatin1String("YEAR") || u == QLatin1String("YY") ||
        u == QLatin1String("RRRR") || u == QLatin1String("RR") || u == QLatin1String("Y"))
        return Calendar(QDate(d.year(), 1, 1));
    if (u == QLatin1String("HH") || u == QLatin1String("HH24") || u == QLatin1String("HH12"))
        return Calendar(d, QTime(t.hour(), 0));
    if (u == QLatin1String("MI"))
        return Calendar(d, QTime(t.hour(), t.minute()));
    return std::nullopt;
}

} // namespace oracle::date
