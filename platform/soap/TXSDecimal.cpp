/*
 * Reduces a decimal text to one canonical spelling by string work alone, so no digit is lost to
 * floating point. The stored text changes only once the input has been accepted.
 */
#include "platform/soap/TXSDecimal.h"

#include "platform/core/Exception.h"

#include <QRegularExpression>

TXSDecimal::~TXSDecimal() = default;

const TRemotableClass& TXSDecimal::ClassInfo()
{
    static const TRemotableClass info(QStringLiteral("TXSDecimal"), &TRemotable::ClassInfo(),
                                      &soap::Create<TXSDecimal>, {});
    return info;
}

void TXSDecimal::XSToNative(const QString& text)
{
    static const QRegularExpression lexical(QStringLiteral(R"(^\s*([+-]?)(\d*)(?:\.(\d*))?\s*$)"));
    const QRegularExpressionMatch m = lexical.match(text);
    QString whole = m.captured(2);
    QString fraction = m.captured(3);
    // Both digit groups may be empty in the pattern, so "." and "-" match it and are refused here.
    if (!m.hasMatch() || (whole.isEmpty() && fraction.isEmpty()))
        throw Exception(QStringLiteral("'%1' is not a decimal number").arg(text.left(64)));
    // The last digit stays: "007.50" ends as "7.5" and "000" as "0".
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString canonical = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    // Zero carries no sign: "-0.00" becomes "0".
    if (m.captured(1) == QLatin1String("-") && canonical != QLatin1String("0"))
        canonical.prepend(QLatin1Char('-'));
    m_text = canonical;
}
