#pragma once

#include "platform/soap/TRemotable.h"

#include <QDateTime>

// An xs:dateTime value: date, time to the millisecond and, when the text gave one, its offset
// from UTC. Without an offset the value is a local time of the reader's machine.
class SOAP_EXPORT TXSDateTime : public TRemotable
{
public:
    ~TXSDateTime() override;
    static const TRemotableClass& ClassInfo();
    const TRemotableClass& ClassType() const override { return ClassInfo(); }
    static constexpr TPropKind XSKind() { return TPropKind::DateTime; }

    // Raises Exception for text that is not an xs:dateTime.
    void XSToNative(const QString& text);
    QString NativeToXS() const;

    // The value as a point in time (local time when no offset was given).
    QDateTime AsDateTime() const;
    QDateTime AsUTCDateTime() const { return AsDateTime().toUTC(); }
    // Keeps the value's offset (UTC's is written as "Z"; a local time gets the local offset).
    void SetAsDateTime(const QDateTime& value);

    bool HasOffset() const { return m_hasOffset; }
    int OffsetSeconds() const { return m_offsetSeconds; }

private:
    QDate m_date{1899, 12, 30};
    QTime m_time{0, 0};
    bool m_hasOffset = false;
    int m_offsetSeconds = 0;
    bool m_utc = false; // the text said "Z"
};
