#pragma once

#include <QString>
#include <optional>

struct sqlite3;

// Oracle's SQL functions on the engine connection.
namespace oracle::functions {

// Registers UPPER, LOWER, NVL, DECODE, LPAD, RPAD, SUBSTR, TO_DATE, TO_CHAR, SYSDATE, TRUNC,
// STANDARD_HASH, UNACCENT, UNACCENT_UPPER, UNACCENT_LOWER, RAISE_APPLICATION_ERROR, ORA_CONCAT (the
// rewritten ||), ORA_DATE_ADD and ORA_DATE_DIFF (the rewritten + and - on dates) and the others.
void Register(sqlite3* db);
// Registers them on every connection this process opens from now on, raw ones included: an index
// on one of them (the padded code's LPAD) needs it on every connection that writes its table.
void RegisterWithEveryConnection();

// A number written as text ("12", " -1.5 ", "2E3", ".5"); nothing for anything else.
std::optional<double> NumberFromText(const QString& text);
// UPPER and LOWER of a text: every letter converted by Unicode's rules, as Oracle does.
QString UpperText(const QString& text);
QString LowerText(const QString& text);

// UNACCENT of a text: every letter without its accents and other marks ("Alíquota" gives
// "Aliquota", "AÇÃO" gives "ACAO"); characters without marks stay as they are. The profile's
// SQL function UNACCENT(text) gives the same, so a search can compare both sides folded;
// UNACCENT_UPPER(text) and UNACCENT_LOWER(text) give UNACCENT(UPPER(text)) and
// UNACCENT(LOWER(text)) in one pass.
QString UnaccentText(const QString& text);

// A number as Oracle writes it as text: 1.5, .5, -.25, 100.
QString NumberText(double value);
// TO_CHAR of a number by an Oracle mask (9, 0, '.', ',', D, G, FM, S, MI, $); nothing when the
// mask holds something else. D and G write the session's decimal and group characters.
std::optional<QString> FormatNumber(double value, const QString& mask, QChar decimal = u'.',
                                    QChar group = u',');

// Upper-case hex digest of `data` by an Oracle STANDARD_HASH method (SHA1, SHA256, SHA384,
// SHA512, MD5); empty for an unknown method.
QString HashHex(const QByteArray& data, const QString& method);

} // namespace oracle::functions
