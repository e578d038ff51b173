/*
 * Reads an xs:dateTime text into separate date, time and offset members and writes them back as
 * text or as a QDateTime. Parsing assigns the members only after its checks have passed, so a
 * refused text leaves the former value untouched. The offset flag decides whether the value counts
 * as local time or as time at a fixed offset.
 */
#include "platform/soap/TXSDateTime.h"

#include "platform/core/Exception.h"

#include <QRegularExpression>
#include <QTimeZone>

TXSDateTime::~TXSDateTime() = default;

const TRemotableClass& TXSDateTime::ClassInfo()
{
    static const TRemotableClass info(QStringLiteral("TXSDateTime"), &TRemotable::ClassInfo(),
                                      &soap::Create<TXSDateTime>, {});
    return info;
}

void TXSDateTime::XSToNative(const QString& text)
{
    // Group 7 holds the fraction digits, 8 the whole zone, 9 to 11 its sign, hours and minutes.
    // For "Z" group 8 is set while 9 stays empty.
    static const QRegularExpression lexical(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(Z|([+-])(\d{2}):(\d{2}))?\s*$)"));
    const QRegularExpressionMatch m = lexical.match(text);
    auto fail = [&text] {
        throw Exception(QStringLiteral("'%1' is not a date and time").arg(text.left(64)));
    };
    if (!m.hasMatch())
        fail();
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int hour = m.captured(4).toInt();
    // Digits past the third are cut, not rounded: ".5" gives 500 ms and ".1239" gives 123.
    const int ms =
        m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, u'0').toInt();
    bool endOfDay = false;
    // QTime has no hour 24, so the closing midnight becomes hour 0 of the next day:
    // 2023-12-31T24:00:00 is kept as 2024-01-01T00:00:00.
    if (hour == 24 && m.captured(5) == QLatin1String("00") &&
        m.captured(6) == QLatin1String("00") && ms == 0) {
        hour = 0;
        endOfDay = true;
    }
    const QTime time(hour, m.captured(5).toInt(), m.captured(6).toInt(), ms);
    // The pattern checks digit counts only; February 30 or second 60 is refused here.
    if (!date.isValid() || !time.isValid())
        fail();
    int offset = 0;
    if (!m.captured(9).isEmpty()) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).toInt();
        if (hours > 14 || minutes > 59 || (hours == 14 && minutes > 0))
            fail();
        // "-05:30" gives -(5 * 60 + 30) * 60 = -19800 seconds.
        offset = (hours * 60 + minutes) * 60 * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    m_date = endOfDay ? date.addDays(1) : date;
    m_time = time;
    m_hasOffset = !m.captured(8).isEmpty();
    m_utc = m.captured(8) == QLatin1String("Z");
    m_offsetSeconds = offset;
}

QString TXSDateTime::NativeToXS() const
{
    QString text = m_date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
                   m_time.toString(m_time.msec() ? QStringLiteral("HH:mm:ss.zzz")
                                                 : QStringLiteral("HH:mm:ss"));
    if (!m_hasOffset)
        return text;
    if (m_utc)
        return text + QLatin1Char('Z');
    // The sign is written apart, so the division works on the absolute value: -19800 gives 330
    // minutes, hence "-05:30".
    const int minutes = std::abs(m_offsetSeconds) / 60;
    return text + (m_offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QDateTime TXSDateTime::AsDateTime() const
{
    if (!m_hasOffset)
        return QDateTime(m_date, m_time, Qt::LocalTime);
    return QDateTime(m_date, m_time, Qt::OffsetFromUTC, m_offsetSeconds);
}

void TXSDateTime::SetAsDateTime(const QDateTime& value)
{
    m_date = value.date();
    m_time = value.time();
    m_hasOffset = true;
    m_utc = value.timeSpec() == Qt::UTC;
    m_offsetSeconds = value.offsetFromUtc();
}
