/*
 * Replaces the word or quoted text after IDENTIFIED BY with eight asterisks, whatever its length,
 * even when the closing quote is missing.
 */
#include "OracleProfile.h"

#include <QRegularExpression>

namespace oracle {

QString Profile::MaskSecrets(const QString& oracleSql)
{
    static const QRegularExpression re(QStringLiteral(R"((IDENTIFIED\s+BY\s+)("[^"]*"?|[^\s;,]+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out = oracleSql;
    out.replace(re, QStringLiteral("\\1********"));
    return out;
}

} // namespace oracle
