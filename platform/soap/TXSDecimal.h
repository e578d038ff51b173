#pragma once

#include "platform/soap/TRemotable.h"

// An xs:decimal value, kept exactly as its canonical decimal text.
class SOAP_EXPORT TXSDecimal : public TRemotable
{
public:
    ~TXSDecimal() override;
    static const TRemotableClass& ClassInfo();
    const TRemotableClass& ClassType() const override { return ClassInfo(); }
    static constexpr TPropKind XSKind() { return TPropKind::Decimal; }

    // Raises Exception for text that is not an xs:decimal.
    void XSToNative(const QString& text);
    QString NativeToXS() const { return m_text; }

    QString DecimalString() const { return m_text; }
    void SetDecimalString(const QString& text) { XSToNative(text); }
    double AsDouble() const { return m_text.toDouble(); }

private:
    QString m_text = QStringLiteral("0");
};
