/*
 * Implements Oracle's SQL functions as SQLite scalar functions and adds them to a connection. The
 * table in Register ties SQL names and argument counts to callbacks, and
 * RegisterWithEveryConnection has the engine run Register on connections as they are opened. The
 * callbacks read their arguments through shared helpers and hand computed text, numbers and dates
 * back through ResultText, ResultNumber and ResultDate, so that empty text reads as null and an
 * empty result becomes null. Dates travel as text in the engine's form, which DateOf recognises.
 * Session settings are read by a query on the calling connection. Error texts written here begin
 * with ORA-.
 */
#include "Functions.h"

#include "OracleDate.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace oracle::functions {

namespace {

// Oracle's UPPER and LOWER map each character to one character (the simple case mapping):
// 'ß' stays 'ß'.
template <typename Map> QString MapCaseText(const QString& text, Map map)
{
    // Working on code points keeps a character beyond U+FFFF whole; as UTF-16 it would be two
    // surrogates, neither of which has a case mapping.
    QList<uint> chars = text.toUcs4();
    for (uint& c : chars)
        c = map(c);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size());
}

} // namespace

QString UpperText(const QString& text)
{
    return MapCaseText(text, [](uint c) { return QChar::toUpper(c); });
}

QString LowerText(const QString& text)
{
    return MapCaseText(text, [](uint c) { return QChar::toLower(c); });
}

QString UnaccentText(const QString& text)
{
    // Decomposition splits 'é' into 'e' and a combining accent, and dropping the accent leaves
    // 'e'. A letter that has no decomposition, such as 'ø', stays as it is.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing)
            folded += c;
    // Composing again joins what the decomposition split but the filter kept, such as the parts of
    // a Hangul syllable.
    return folded.normalized(QString::NormalizationForm_C);
}

namespace {

// --- values ------------------------------------------------------------------------------------

bool IsNull(sqlite3_value* v)
{
    // Oracle has no empty text apart from null, so text of zero bytes counts as null. An empty
    // blob does not, and callers that go on to read it as text must expect an empty string.
    const int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

bool IsNumeric(sqlite3_value* v)
{
    // Goes by the storage type, not the content: the text '12' is not numeric here, and callers
    // that accept it parse it themselves.
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

QString Text(sqlite3_value* v)
{
    // Integers are printed from their 64 bits, because a double would lose digits beyond 2^53. A
    // blob reads as upper-case hex: the bytes 0A FF give "0AFF".
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return NumberText(sqlite3_value_double(v));
    case SQLITE_BLOB:
        return QString::fromLatin1(
            QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v))
                .toHex()
                .toUpper());
    case SQLITE_NULL:
        return {};
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    }
}

std::optional<double> ParseNumber(const QString& text)
{
    return NumberFromText(text);
}

// Rounds half away from zero at `scale` decimal places (negative: left of the point), working
// on the shortest decimal text of the value so that 1.00005 rounds as written.
double RoundToScale(double value, int scale)
{
    // A scale beyond 300 either way is outside what a double can show, so the value is returned
    // untouched.
    if (!std::isfinite(value) || scale > 300 || scale < -300)
        return value;
    if (scale >= 0 && value == std::trunc(value))
        return value; // a whole number has no digits past the point to round
    // The shortest text that reads back as the same double is the number as written. 1.005 is
    // stored slightly below itself, yet gives "1.005", so at scale 2 the digit looked at is '5'
    // and the result is 1.01.
    const QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    QString digits = point < 0 ? text : text.left(point) + text.mid(point + 1);
    qsizetype intDigits = point < 0 ? text.size() : point;
    // Keep `intDigits + scale` digits and look at the next one.
    qsizetype keep = intDigits + scale;
    // The rounding place lies left of the first digit and its left neighbour too: 12 at scale -3
    // has 2 - 3 = -1 digits to keep, so it is 0.
    if (keep < 0)
        return 0.0;
    // There is no digit after the last one kept, so the value already fits the scale.
    if (keep >= digits.size())
        return value;
    const bool up = digits[keep] >= u'5';
    digits.truncate(keep);
    if (up) {
        // Carries through trailing nines. 9.996 at scale 2 keeps "999" and rounds up to "000",
        // then gets a leading '1' and a second integer digit, which gives 10.00. With nothing
        // kept, 51 at scale -2 becomes "1" with three integer digits, that is 100.
        qsizetype k = keep - 1;
        while (k >= 0 && digits[k] == u'9')
            digits[k--] = u'0';
        if (k >= 0) {
            digits[k] = QChar(digits[k].unicode() + 1);
        } else {
            digits.prepend(u'1');
            ++intDigits;
        }
    }
    QString out;
    // A negative scale cut off integer digits, which come back as zeros: 1250 at scale -2 keeps
    // "12", rounds to "13" and is filled up to 1300.
    if (intDigits > digits.size())
        out = digits + QString(intDigits - digits.size(), u'0');
    else
        out = (intDigits == 0 ? QStringLiteral("0") : digits.left(intDigits)) + u'.' +
              digits.mid(intDigits);
    const double magnitude = out.toDouble();
    return value < 0 ? -magnitude : magnitude;
}

void ResultText(sqlite3_context* ctx, const QString& text)
{
    // An empty result leaves as null, the counterpart of IsNull on the way in.
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes the engine take its own copy, which it needs because the byte array
    // is gone when this function returns.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void ResultNumber(sqlite3_context* ctx, double d)
{
    // Whole results leave as integers, so they print and compare like stored integers. The limit
    // lies below 2^53, about 9.007e15, up to which a double holds each whole number exactly;
    // larger ones stay doubles.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else
        sqlite3_result_double(ctx, d);
}

void ResultError(sqlite3_context* ctx, const QString& message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

void ResultDate(sqlite3_context* ctx, const QDateTime& dt)
{
    ResultText(ctx, date::ToEngineText(dt));
}

const char* const kInvalidNumber = "ORA-01722: invalid number";
const char* const kYearOutOfRange =
    "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";

// --- the session's NLS settings ---------------------------------------------------------------

// A parameter of Oracle's view NLS_SESSION_PARAMETERS when the connection has the view and the
// session set the parameter.
std::optional<QString> SessionParameter(sqlite3_context* ctx, const char* parameter)
{
    // Each step of the condition runs only when the one before succeeded, and a failure of any of
    // them, such as a missing view, means "not set" and is not reported. This costs a query per
    // call, so callers ask only when they need the answer.
    std::optional<QString> value;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(sqlite3_context_db_handle(ctx),
                           "SELECT VALUE FROM NLS_SESSION_PARAMETERS WHERE PARAMETER = ?", -1,
                           &stmt, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(stmt, 1, parameter, -1, SQLITE_STATIC) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_TEXT)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                  sqlite3_column_bytes(stmt, 0));
    // Finalizing a null statement does nothing, so this one call also covers a failed prepare. The
    // value was copied into the QString before, as the column text dies with the statement.
    sqlite3_finalize(stmt);
    return value;
}

// The session's decimal and group characters (NLS_NUMERIC_CHARACTERS); '.' and ',' otherwise.
struct NumericCharacters
{
    QChar decimal = u'.';
    QChar group = u',';
};

NumericCharacters SessionNumericCharacters(sqlite3_context* ctx)
{
    NumericCharacters nls;
    const QString value = SessionParameter(ctx, "NLS_NUMERIC_CHARACTERS").value_or(QString());
    // The setting holds the decimal character first, then the group character: ",." means 1.234,5.
    // Anything but two different characters is ignored, since text could not be read unambiguously
    // with it.
    if (value.size() == 2 && value[0] != value[1]) {
        nls.decimal = value[0];
        nls.group = value[1];
    }
    return nls;
}

// The session's NLS_DATE_FORMAT; without one, DD/MM/YYYY.
QString SessionDateFormat(sqlite3_context* ctx)
{
    const auto format = SessionParameter(ctx, "NLS_DATE_FORMAT");
    return format && !format->isEmpty() ? *format : QStringLiteral("DD/MM/YYYY");
}

// A number written as text with the session's decimal character, as TO_NUMBER without a mask
// and Oracle's implicit conversions read it: no group characters, no '.' when the decimal
// character is another.
std::optional<double> NumberInSessionFormat(QString text, const NumericCharacters& chars)
{
    // With a decimal comma "1,5" becomes "1.5" and is read as 1.5, while "1.5" is refused. The '.'
    // must be looked for before the replacement, which would make the two indistinguishable.
    if (chars.decimal != u'.') {
        if (text.contains(u'.'))
            return std::nullopt;
        text.replace(chars.decimal, u'.');
    }
    return ParseNumber(text);
}

// A number as TO_CHAR without a mask writes it: the session's decimal character.
QString NumberInSessionText(sqlite3_value* v, const NumericCharacters& chars)
{
    // Text always writes '.', so that one character is all there is to exchange: with a decimal
    // comma 0.5 comes out as ",5".
    QString text = Text(v);
    if (chars.decimal != u'.')
        text.replace(u'.', chars.decimal);
    return text;
}

// Number of an argument; false (with the error set) when it is not one.
bool Number(sqlite3_context* ctx, sqlite3_value* v, double& out)
{
    // A null reads as empty text and fails here with ORA-01722, so a function that should answer
    // null must test for it before calling. `out` is set only when the result is true.
    if (IsNumeric(v)) {
        out = sqlite3_value_double(v);
        return true;
    }
    if (const auto d = ParseNumber(Text(v))) {
        out = *d;
        return true;
    }
    sqlite3_result_error(ctx, kInvalidNumber, -1);
    return false;
}

std::optional<QDateTime> DateOf(sqlite3_value* v)
{
    // Only text can hold a date here. This test is how TO_CHAR and TRUNC tell a date from a
    // number, so both must ask it before they try the number.
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    return date::ParseEngineText(Text(v));
}

bool DateArg(sqlite3_context* ctx, sqlite3_value* v, QDateTime& out)
{
    // The engine's own form is tried first, and only other text goes to the default parser, which
    // supplies the error text. After false the error is already set, and the caller must just
    // return.
    if (const auto d = DateOf(v)) {
        out = *d;
        return true;
    }
    QString error;
    if (const auto d = date::ParseDefault(Text(v), &error)) {
        out = *d;
        return true;
    }
    ResultError(ctx, error);
    return false;
}

bool AnyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i]))
            return true;
    return false;
}

// Oracle comparison of two values for DECODE: null matches null, numbers compare as numbers.
bool SameValue(sqlite3_value* a, sqlite3_value* b)
{
    // Null equals null in DECODE, unlike in a comparison with '='; a null on one side only is a
    // mismatch.
    const bool an = IsNull(a), bn = IsNull(b);
    if (an || bn)
        return an && bn;
    // One number is enough to compare both as numbers, so 1 matches '1.0'. Text that is no number
    // simply does not match; it raises no error.
    if (IsNumeric(a) || IsNumeric(b)) {
        const auto x = IsNumeric(a) ? std::optional(sqlite3_value_double(a)) : ParseNumber(Text(a));
        const auto y = IsNumeric(b) ? std::optional(sqlite3_value_double(b)) : ParseNumber(Text(b));
        return x && y && *x == *y;
    }
    if (sqlite3_value_type(a) == SQLITE_BLOB || sqlite3_value_type(b) == SQLITE_BLOB) {
        // The sizes are compared first, so memcmp reads no further than the shorter of two blobs.
        return sqlite3_value_bytes(a) == sqlite3_value_bytes(b) &&
               memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), sqlite3_value_bytes(a)) == 0;
    }
    return Text(a) == Text(b);
}

// --- text functions --------------------------------------------------------------------------
// Oracle counts characters, not UTF-16 units: the functions below work on code points.

using Chars = QList<uint>;

Chars CharsOf(sqlite3_value* v)
{
    return Text(v).toUcs4();
}

QString TextOf(const Chars& chars, qsizetype from = 0, qsizetype count = -1)
{
    // A start past the end gives an empty string, and a count that is negative or too large means
    // "up to the end", so callers need not clip the count. `from` must not be negative.
    if (from >= chars.size())
        return {};
    if (count < 0 || from + count > chars.size())
        count = chars.size() - from;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData() + from), count);
}

// The longest text of SQL (VARCHAR2), in characters; longer results are cut as Oracle does.
constexpr qsizetype kMaxText = 4000;

// A whole number of an argument (truncated), clamped to what a length or position can be;
// false (with the error set) when it is not a number.
bool WholeNumber(sqlite3_context* ctx, sqlite3_value* v, qint64& out)
{
    double d = 0;
    if (!Number(ctx, v, d))
        return false;
    // The clamp keeps the cast to qint64 defined for huge values and leaves room for callers to
    // add to the result without overflow. Truncation goes towards zero: 2.9 gives 2 and -2.9 gives
    // -2. A NaN counts as 0.
    constexpr double limit = 1e15;
    out = std::isnan(d) ? 0 : static_cast<qint64>(std::trunc(std::clamp(d, -limit, limit)));
    return true;
}

// UPPER and LOWER of a text value on its UTF-8 bytes: ASCII letters directly, every other
// character by UpperText/LowerText, one character at a time (remembered), which gives the same
// text as converting the whole value. Other values, and malformed text, take the whole-value way.
bool CaseBytes(const unsigned char* bytes, int size, bool upper, QVarLengthArray<char, 256>& out)
{
    // The caches belong to the thread, so they need no lock. Upper and lower case have one each,
    // because the key says nothing about the direction.
    thread_local QHash<quint32, QByteArray> upperOf, lowerOf;
    QHash<quint32, QByteArray>& memo = upper ? upperOf : lowerOf;
    out.reserve(size);
    for (int i = 0; i < size;) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            if (upper && c >= 'a' && c <= 'z')
                out.append(char(c - 32));
            else if (!upper && c >= 'A' && c <= 'Z')
                out.append(char(c + 32));
            else
                out.append(char(c));
            ++i;
            continue;
        }
        // The lead byte tells the length of the character. A stray continuation byte, or a
        // character cut off by the end of the text, makes the function give up.
        const int length = (c & 0xE0) == 0xC0   ? 2
                           : (c & 0xF0) == 0xE0 ? 3
                           : (c & 0xF8) == 0xF0 ? 4
                                                : 0;
        if (length == 0 || i + length > size)
            return false;
        // The key is the character's bytes in order: 'é' is C3 A9, so its key is 0xC3A9. Lengths
        // cannot clash, as lead bytes of different lengths differ.
        quint32 key = 0;
        for (int k = 0; k < length; ++k) {
            if (k > 0 && (bytes[i + k] & 0xC0) != 0x80)
                return false;
            key = (key << 8) | bytes[i + k];
        }
        auto it = memo.constFind(key);
        if (it == memo.constEnd()) {
            const QString one = QString::fromUtf8(reinterpret_cast<const char*>(bytes + i), length);
            it = memo.insert(key, (upper ? UpperText(one) : LowerText(one)).toUtf8());
        }
        // The converted character may have another byte length than the original, so its own size
        // counts here and `length` only moves the reading position.
        out.append(it->constData(), it->size());
        i += length;
    }
    return true;
}

void ChangeCase(sqlite3_context* ctx, sqlite3_value* value, bool upper)
{
    if (sqlite3_value_type(value) == SQLITE_TEXT) {
        // The text is fetched before its size, in the order SQLite asks for, so that the size
        // counts the bytes of the UTF-8 form.
        const auto* bytes = sqlite3_value_text(value);
        const int size = sqlite3_value_bytes(value);
        QVarLengthArray<char, 256> out;
        if (size == 0) {
            sqlite3_result_null(ctx);
            return;
        }
        // On false `out` may hold the first part of the text already; it is dropped, and the whole
        // value is converted again below.
        if (CaseBytes(bytes, size, upper, out)) {
            sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
            return;
        }
    }
    const QString text = Text(value);
    ResultText(ctx, upper ? UpperText(text) : LowerText(text));
}

// The length of the well-formed three- or four-byte UTF-8 character at bytes[i], with its bytes in
// order as `key`; 0 when there is none.
int LongCharacter(const unsigned char* bytes, int i, int size, quint32& key)
{
    // For the euro sign, E2 82 AC, this returns 3 with the key 0xE282AC. Two-byte characters also
    // give 0, so callers must deal with them first. `key` has no meaning when the result is 0.
    const unsigned char c = bytes[i];
    const int length = (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > size)
        return 0;
    key = c;
    for (int k = 1; k < length; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80)
            return 0;
        key = (key << 8) | bytes[i + k];
    }
    return length;
}

// The folded UTF-8 of every two-byte character (U+0080 to U+07FF, where the accented letters of
// the Latin alphabets are), worked out once; a fold longer than the character keeps it.
struct FoldedChar
{
    // The bytes are not terminated; `size` says how many count. It is 0 for a combining accent,
    // which folding removes altogether.
    char bytes[2];
    unsigned char size;
};

const std::array<FoldedChar, 0x800>& TwoByteFolds()
{
    // The table is built on first use, once for all threads, and indexed by code point. The
    // entries below 0x80 stay empty and are not looked up, because the smallest lead byte
    // accepted, C2, gives an index of at least 0x80.
    static const std::array<FoldedChar, 0x800> table = [] {
        std::array<FoldedChar, 0x800> folds{};
        for (char32_t code = 0x80; code < 0x800; ++code) {
            const QString one = QString::fromUcs4(&code, 1);
            QByteArray folded = UnaccentText(one).toUtf8();
            // Holds the entry within its two bytes, and keeps the promise on which the buffer size
            // in Unaccent rests.
            if (folded.size() > 2)
                folded = one.toUtf8();
            FoldedChar& f = folds[code];
            f.size = static_cast<unsigned char>(folded.size());
            std::copy(folded.begin(), folded.end(), f.bytes);
        }
        return folds;
    }();
    return table;
}

// UNACCENT on the UTF-8 bytes of a text: ASCII copied as it is, two-byte characters through the
// table above, longer ones folded by UnaccentText once and remembered. The result is never longer
// than the value; where it would be, and for malformed text, the whole value takes the slow way.
void Unaccent(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* value = argv[0];
    if (sqlite3_value_type(value) != SQLITE_TEXT) {
        if (IsNull(value))
            sqlite3_result_null(ctx);
        else
            ResultText(ctx, UnaccentText(Text(value)));
        return;
    }
    const auto* bytes = sqlite3_value_text(value);
    const int size = sqlite3_value_bytes(value);
    if (size == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    int ascii = 0;
    while (ascii < size && bytes[ascii] < 0x80)
        ++ascii;
    // Plain ASCII is returned as the argument itself, with no buffer and no conversion. This is
    // also why the count of leading ASCII bytes is taken before the allocation.
    if (ascii == size) { // nothing to fold
        sqlite3_result_value(ctx, value);
        return;
    }
    // As many bytes as the input has are enough, because no step below writes more than it reads.
    // The buffer comes from sqlite3_malloc so that the engine can take it over at the end.
    auto* out = static_cast<char*>(sqlite3_malloc(size));
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    // Frees the buffer before it converts the whole value, so `out` must not be used afterwards;
    // both calls return at once.
    auto slowWay = [&] {
        sqlite3_free(out);
        ResultText(ctx, UnaccentText(Text(value)));
    };
    const std::array<FoldedChar, 0x800>& twoByte = TwoByteFolds();
    thread_local QHash<quint32, QByteArray> foldedOf;
    std::memcpy(out, bytes, ascii);
    int written = ascii;
    for (int i = ascii; i < size;) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            out[written++] = char(c);
            ++i;
            continue;
        }
        // C0 and C1 are left out, as they could only start overlong forms of ASCII; they end as
        // malformed below. For 'é', C3 A9, the index is (3 << 6) | 0x29 = 0xE9, its code point.
        if (c >= 0xC2 && c < 0xE0 && i + 1 < size && (bytes[i + 1] & 0xC0) == 0x80) {
            const FoldedChar& f = twoByte[((c & 0x1F) << 6) | (bytes[i + 1] & 0x3F)];
            for (int k = 0; k < f.size; ++k)
                out[written++] = f.bytes[k];
            i += 2;
            continue;
        }
        quint32 key = 0;
        const int length = LongCharacter(bytes, i, size, key);
        if (length == 0) // malformed
            return slowWay();
        // The fold is worked out on the first meeting of a character in this thread and taken from
        // the cache afterwards.
        auto it = foldedOf.constFind(key);
        if (it == foldedOf.constEnd()) {
            const QString one = QString::fromUtf8(reinterpret_cast<const char*>(bytes + i), length);
            it = foldedOf.insert(key, UnaccentText(one).toUtf8());
        }
        // A longer fold would break the rule that the output never outgrows the input, and could
        // write past the buffer.
        if (it->size() > length)
            return slowWay();
        std::memcpy(out + written, it->constData(), it->size());
        written += int(it->size());
        i += length;
    }
    // The engine takes over the buffer and frees it with sqlite3_free, so it must not be freed
    // here.
    sqlite3_result_text(ctx, out, written, sqlite3_free);
}

// UNACCENT_UPPER and UNACCENT_LOWER: UNACCENT of UPPER or LOWER in one pass over the UTF-8 bytes,
// as a search compares a column. ASCII is converted in place, two-byte characters through a table
// worked out once, longer ones converted once and remembered; malformed text takes the slow way.
struct CaseFold
{
    // Changing case can lengthen a character: U+0250 has two bytes, its capital U+2C6F has three.
    // That is why an entry has more room than in FoldedChar.
    char bytes[4];
    unsigned char size;
};

QByteArray CaseFolded(const QString& one, bool upper)
{
    // The case is changed first and the accent dropped after, as UNACCENT(UPPER(x)) would do. The
    // cut at four bytes keeps the result within CaseFold::bytes and within the buffer that
    // UnaccentCase allots.
    return UnaccentText(upper ? UpperText(one) : LowerText(one)).toUtf8().left(4);
}

const std::array<CaseFold, 0x800>& TwoByteCaseFolds(bool upper)
{
    auto build = [](bool toUpper) {
        std::array<CaseFold, 0x800> folds{};
        for (char32_t code = 0x80; code < 0x800; ++code) {
            const QByteArray folded = CaseFolded(QString::fromUcs4(&code, 1), toUpper);
            CaseFold& f = folds[code];
            f.size = static_cast<unsigned char>(folded.size());
            std::copy(folded.begin(), folded.end(), f.bytes);
        }
        return folds;
    };
    // Both tables are built on the first call, whichever case it asks for; later calls only choose
    // between them.
    static const std::array<CaseFold, 0x800> upperTable = build(true);
    static const std::array<CaseFold, 0x800> lowerTable = build(false);
    return upper ? upperTable : lowerTable;
}

void UnaccentCase(sqlite3_context* ctx, sqlite3_value* value, bool upper)
{
    // Unlike its namesake in Unaccent, this one does not free the output buffer, because it also
    // serves values for which none was allocated.
    auto slowWay = [&] {
        const QString text = Text(value);
        ResultText(ctx, UnaccentText(upper ? UpperText(text) : LowerText(text)));
    };
    if (sqlite3_value_type(value) != SQLITE_TEXT) {
        if (IsNull(value))
            sqlite3_result_null(ctx);
        else
            slowWay();
        return;
    }
    const auto* bytes = sqlite3_value_text(value);
    const int size = sqlite3_value_bytes(value);
    if (size == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    // A character grows at most to twice its bytes (two bytes to a four-byte fold).
    auto* out = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(size) * 2));
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const std::array<CaseFold, 0x800>& twoByte = TwoByteCaseFolds(upper);
    thread_local QHash<quint32, QByteArray> upperOf, lowerOf;
    QHash<quint32, QByteArray>& memo = upper ? upperOf : lowerOf;
    int written = 0;
    for (int i = 0; i < size;) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            // ASCII letters of the two cases lie 32 apart: 'a' is 97 and 'A' is 65. ASCII has no
            // accents, so nothing more is to be done for these bytes.
            if (upper && c >= 'a' && c <= 'z')
                out[written++] = char(c - 32);
            else if (!upper && c >= 'A' && c <= 'Z')
                out[written++] = char(c + 32);
            else
                out[written++] = char(c);
            ++i;
            continue;
        }
        if (c >= 0xC2 && c < 0xE0 && i + 1 < size && (bytes[i + 1] & 0xC0) == 0x80) {
            // The index is the code point put together from the two bytes, as in Unaccent.
            const CaseFold& f = twoByte[((c & 0x1F) << 6) | (bytes[i + 1] & 0x3F)];
            for (int k = 0; k < f.size; ++k)
                out[written++] = f.bytes[k];
            i += 2;
            continue;
        }
        quint32 key = 0;
        const int length = LongCharacter(bytes, i, size, key);
        if (length == 0) { // malformed
            // The buffer has to be released here, because slowWay sets a result of its own and the
            // engine never gets to see this one.
            sqlite3_free(out);
            slowWay();
            return;
        }
        auto it = memo.constFind(key);
        if (it == memo.constEnd())
            it = memo.insert(
                key, CaseFolded(QString::fromUtf8(reinterpret_cast<const char*>(bytes + i), length),
                                upper));
        std::memcpy(out + written, it->constData(), it->size());
        written += int(it->size());
        i += length;
    }
    // Ownership of the buffer passes to the engine, together with the function that frees it.
    sqlite3_result_text(ctx, out, written, sqlite3_free);
}

void UnaccentUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    UnaccentCase(ctx, argv[0], true);
}

void UnaccentLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    UnaccentCase(ctx, argv[0], false);
}

void Upper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    ChangeCase(ctx, argv[0], true);
}
void Lower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    ChangeCase(ctx, argv[0], false);
}

void InitCap(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Chars chars = CharsOf(argv[0]);
    // `start` is true at the beginning and after each character that is neither letter nor digit.
    // "o'neil 2ND" becomes "O'Neil 2nd": the apostrophe starts a new word, while the digit takes
    // up the start of its own.
    bool start = true;
    for (uint& c : chars) {
        if (QChar::isLetterOrNumber(c)) {
            c = start ? QChar::toUpper(c) : QChar::toLower(c);
            start = false;
        } else {
            start = true;
        }
    }
    ResultText(ctx, TextOf(chars));
}

void Pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left)
{
    if (IsNull(argv[0]) || IsNull(argv[1]) || (argc > 2 && IsNull(argv[2]))) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 n = 0;
    if (!WholeNumber(ctx, argv[1], n))
        return;
    // Limiting the length before anything is allocated keeps a huge argument from asking for huge
    // memory. Zero or a negative length gives null.
    n = std::min<qint64>(n, kMaxText);
    if (n <= 0) {
        sqlite3_result_null(ctx);
        return;
    }
    const Chars s = CharsOf(argv[0]);
    // A value that is long enough is cut to the length, from the right for LPAD as well as RPAD:
    // 'abcdef' at length 3 is 'abc'.
    if (s.size() >= n) {
        ResultText(ctx, TextOf(s, 0, n));
        return;
    }
    const Chars pad = argc > 2 ? CharsOf(argv[2]) : Chars{uint(' ')};
    // An empty blob is not null to IsNull but reads as empty text. Without this test the remainder
    // below would divide by zero.
    if (pad.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    Chars fill;
    fill.reserve(n - s.size());
    // The pad text is repeated and cut to fit: LPAD('7', 5, 'ab') needs four characters, fills
    // 'abab' and gives 'abab7'.
    while (fill.size() < n - s.size())
        fill.append(pad[fill.size() % pad.size()]);
    ResultText(ctx, left ? TextOf(fill + s) : TextOf(s + fill));
}

void LPad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    Pad(ctx, argc, argv, true);
}
void RPad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    Pad(ctx, argc, argv, false);
}

void Substr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 start = 0, len = 0;
    if (!WholeNumber(ctx, argv[1], start) || (argc > 2 && !WholeNumber(ctx, argv[2], len)))
        return;
    const Chars s = CharsOf(argv[0]);
    const qint64 size = s.size();
    // Oracle treats position 0 as 1. This must come before the test for negative positions, which
    // counts from the end: -2 in 'abcdef' is 6 - 2 + 1 = 5, so the result is 'ef'.
    if (start == 0)
        start = 1;
    if (start < 0)
        start = size + start + 1;
    // A position before the first or after the last character gives null, such as -7 in a text of
    // six, which works out as 0. So does a length below 1.
    if (start < 1 || start > size || (argc > 2 && len < 1)) {
        sqlite3_result_null(ctx);
        return;
    }
    // The length is limited to the size of the text, and TextOf cuts off whatever still reaches
    // past the end.
    ResultText(ctx, TextOf(s, start - 1, argc > 2 ? std::min(len, size) : -1));
}

// Position (from 0) of `sub` in `s` at or after `from`, or before-or-at it going back; -1 when
// absent.
qsizetype FindChars(const Chars& s, const Chars& sub, qsizetype from, bool backward)
{
    // This is negative when `sub` is longer than `s`. Neither loop then runs, so std::equal does
    // not read past the end of the text.
    const qsizetype last = s.size() - sub.size();
    if (backward) {
        for (qsizetype k = std::min(from, last); k >= 0; --k)
            if (std::equal(sub.begin(), sub.end(), s.begin() + k))
                return k;
        return -1;
    }
    for (qsizetype k = std::max<qsizetype>(from, 0); k <= last; ++k)
        if (std::equal(sub.begin(), sub.end(), s.begin() + k))
            return k;
    return -1;
}

void Instr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 pos = 1, occurrence = 1;
    if ((argc > 2 && !WholeNumber(ctx, argv[2], pos)) ||
        (argc > 3 && !WholeNumber(ctx, argv[3], occurrence)))
        return;
    if (occurrence < 1) {
        ResultError(ctx,
                    QStringLiteral("ORA-01428: argument '%1' is out of range").arg(occurrence));
        return;
    }
    const Chars s = CharsOf(argv[0]);
    const Chars sub = CharsOf(argv[1]);
    // Catches an empty blob, which passes AnyNull but reads as empty text; an empty search would
    // otherwise match at each position.
    if (sub.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    // The position is outside the text, so nothing can be found there: the answer is 0, not null.
    if (pos == 0 || std::llabs(pos) > s.size()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const bool backward = pos < 0;
    // From here on positions count from 0. -1 in a text of six gives 5, the last character, and 1
    // gives 0.
    qsizetype from = backward ? s.size() + pos : pos - 1;
    qsizetype found = -1;
    for (qint64 count = 0; count < occurrence; ++count) {
        found = FindChars(s, sub, from, backward);
        if (found < 0)
            break;
        // Moves on by one character, not by the length of the match, so overlapping matches count:
        // INSTR('aaa', 'aa', 1, 2) is 2. Going back, INSTR('banana', 'a', -1, 2) finds index 5,
        // goes on from 4, finds 3 and returns 4.
        from = backward ? found - 1 : found + 1;
    }
    // An absent text is -1 here, so adding one yields both the position from 1 and the 0 that
    // means "not found".
    sqlite3_result_int64(ctx, found + 1);
}

void Length(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // A blob counts its bytes. Through Text it would count hex digits, two for each byte.
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
        sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
    else
        sqlite3_result_int64(ctx, CharsOf(argv[0]).size());
}

void Replace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = Text(argv[0]);
    // An empty search leaves the text alone. A missing or null replacement reads as empty and
    // removes the matches, and a text removed entirely ends as null in ResultText.
    if (const QString search = Text(argv[1]); !search.isEmpty())
        s.replace(search, argc > 2 ? Text(argv[2]) : QString());
    ResultText(ctx, s);
}

void TrimSides(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left, bool right)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const Chars s = CharsOf(argv[0]);
    // The second argument is a set of characters, not a word: LTRIM('xyxab', 'xy') drops x, y and
    // x and leaves 'ab'. Without it, only blanks are trimmed.
    const Chars set = argc > 1 ? CharsOf(argv[1]) : Chars{uint(' ')};
    qsizetype b = 0, e = s.size();
    if (left)
        while (b < e && set.contains(s[b]))
            ++b;
    // The right side stops at `b`, so a text made only of trimmed characters ends up empty, and
    // thus null, without `e` passing `b`.
    if (right)
        while (e > b && set.contains(s[e - 1]))
            --e;
    ResultText(ctx, TextOf(s, b, e - b));
}

void Trim(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    TrimSides(ctx, argc, argv, true, true);
}
void LTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    TrimSides(ctx, argc, argv, true, false);
}
void RTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    TrimSides(ctx, argc, argv, false, true);
}

void Chr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 n = 0;
    if (!WholeNumber(ctx, argv[0], n))
        return;
    // Surrogates are not characters in their own right and code points end at 10FFFF, so both are
    // refused before the cast to char32_t.
    if (n < 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) {
        ResultError(ctx, QStringLiteral("ORA-01428: argument '%1' is out of range").arg(n));
        return;
    }
    const char32_t code = static_cast<char32_t>(n);
    ResultText(ctx, QString::fromUcs4(&code, 1));
}

void Ascii(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const Chars s = CharsOf(argv[0]);
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    // Returns the whole code point of the first character, so 'é' gives 233, and CHR turns it
    // back.
    sqlite3_result_int64(ctx, s.front());
}

// Numbers joined into the text as TO_CHAR writes them.
void Concat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QString out;
    // The session's characters take a query, so they are read at the first number and kept for the
    // rest of the call. Text alone does not cause the query.
    std::optional<NumericCharacters> chars;
    for (int i = 0; i < argc; ++i) {
        // Oracle leaves nulls out of a concatenation instead of making the result null; only if
        // all arguments are null is it null.
        if (IsNull(argv[i]))
            continue;
        if (IsNumeric(argv[i])) {
            if (!chars)
                chars = SessionNumericCharacters(ctx);
            out += NumberInSessionText(argv[i], *chars);
        } else {
            out += Text(argv[i]);
        }
    }
    ResultText(ctx, out);
}

// --- null and choice -----------------------------------------------------------------------------

void Nvl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The chosen argument is handed on as it is, with its type. Empty text counts as null here
    // too.
    sqlite3_result_value(ctx, IsNull(argv[0]) ? argv[1] : argv[0]);
}

void Nvl2(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, IsNull(argv[0]) ? argv[2] : argv[1]);
}

void Decode(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 3) {
        sqlite3_result_error(ctx, "ORA-00938: not enough arguments for function", -1);
        return;
    }
    // Search and result stand in pairs from index 1; an argument left over after the last pair is
    // the default. With four arguments the pair is 1 and 2, `i` stops at 3, and argument 3 is the
    // default; with three there is none, and the result is null.
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        if (SameValue(argv[0], argv[i])) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    if (i < argc)
        sqlite3_result_value(ctx, argv[i]);
    else
        sqlite3_result_null(ctx);
}

void Extreme(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool greatest)
{
    if (argc < 1) {
        sqlite3_result_error(ctx, "ORA-00938: not enough arguments for function", -1);
        return;
    }
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // The first argument decides how all are compared. GREATEST(2, '10') compares numbers and
    // picks '10'; GREATEST('2', 10) compares text and picks '2'.
    const bool numeric = IsNumeric(argv[0]);
    int best = 0;
    double bestNumber = 0;
    if (numeric && !Number(ctx, argv[0], bestNumber))
        return;
    for (int i = 1; i < argc; ++i) {
        bool better = false;
        if (numeric) {
            double d = 0;
            if (!Number(ctx, argv[i], d))
                return;
            better = greatest ? d > bestNumber : d < bestNumber;
            if (better)
                bestNumber = d;
        } else {
            const int c = Text(argv[i]).compare(Text(argv[best]));
            better = greatest ? c > 0 : c < 0;
        }
        if (better)
            best = i;
    }
    // Returns the winning argument itself, not the number parsed from it, so text stays text. Of
    // equal arguments the first wins, as only a strictly better one replaces it.
    sqlite3_result_value(ctx, argv[best]);
}

void Greatest(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    Extreme(ctx, argc, argv, true);
}
void Least(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    Extreme(ctx, argc, argv, false);
}

// --- numbers ----------------------------------------------------------------------------------

template <typename F> void Unary(sqlite3_context* ctx, sqlite3_value** argv, F f)
{
    double d = 0;
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Number has already set the error when it fails, so nothing more is to be done. A whole
    // result leaves as an integer, so FLOOR(2.7) gives 2 rather than 2.0.
    if (Number(ctx, argv[0], d))
        ResultNumber(ctx, f(d));
}

void Floor(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Unary(ctx, argv, [](double d) { return std::floor(d); });
}
void Ceil(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Unary(ctx, argv, [](double d) { return std::ceil(d); });
}
void Sign(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Unary(ctx, argv, [](double d) { return d > 0 ? 1.0 : d < 0 ? -1.0 : 0.0; });
}
void Sqrt(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Unary(ctx, argv, [](double d) { return std::sqrt(d); });
}

void Power(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    double a = 0, b = 0;
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (Number(ctx, argv[0], a) && Number(ctx, argv[1], b))
        ResultNumber(ctx, std::pow(a, b));
}

void Mod(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // Two integers are divided as integers, because a double would lose digits beyond 2^53.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER &&
        sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const sqlite3_int64 a = sqlite3_value_int64(argv[0]);
        const sqlite3_int64 b = sqlite3_value_int64(argv[1]);
        // a % -1 is 0; computed, it traps for the smallest integer.
        sqlite3_result_int64(ctx, b == 0 ? a : b == -1 ? 0 : a % b);
        return;
    }
    double a = 0, b = 0;
    // A zero divisor returns the dividend, as Oracle's MOD does. The sign follows the dividend,
    // here as in the integer branch: MOD(-7, 3) is -1.
    if (Number(ctx, argv[0], a) && Number(ctx, argv[1], b))
        ResultNumber(ctx, b == 0 ? a : std::fmod(a, b));
}

void ToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (IsNumeric(argv[0])) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    QString s = Text(argv[0]).trimmed();
    // Without a mask, or with D / G in it, the session's characters; '.' and ',' of a mask
    // stand for themselves.
    const QString mask = argc > 1 ? Text(argv[1]).toUpper() : QString();
    NumericCharacters chars;
    // The session is queried only when its characters matter; a mask without D or G uses '.' and
    // ','.
    if (argc == 1 || mask.contains(u'D') || mask.contains(u'G'))
        chars = SessionNumericCharacters(ctx);
    if (argc > 1) {
        // Group characters stand only in the integer part.
        const qsizetype point = s.indexOf(chars.decimal);
        if (point >= 0 && s.indexOf(chars.group, point) >= 0) {
            sqlite3_result_error(ctx, kInvalidNumber, -1);
            return;
        }
        // Removing the group characters comes after the check of where they stand, which it would
        // make impossible. With ",." and the mask 9G999D9, '1.234,5' passes the check, becomes
        // '1234,5' and is read as 1234.5.
        s.remove(chars.group).remove(u'$');
    }
    const auto d = NumberInSessionFormat(s, chars);
    if (!d) {
        sqlite3_result_error(ctx, kInvalidNumber, -1);
        return;
    }
    ResultNumber(ctx, *d);
}

// The rewritten '/': the divisor, refused when zero.
void Divisor(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    double d = 0;
    if (!Number(ctx, argv[0], d))
        return;
    if (d == 0) {
        sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
        return;
    }
    // A number goes on unchanged and so keeps its type; only text is replaced by the number it
    // holds.
    if (IsNumeric(argv[0]))
        sqlite3_result_value(ctx, argv[0]);
    else
        ResultNumber(ctx, d);
}

// A text operand of arithmetic or of a comparison with a number, converted as Oracle does.
void ImplicitNumber(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (IsNumeric(argv[0])) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    // A blob must be refused before it is read as text: its hex form can look like a number, as
    // the byte 12 gives "12".
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
        sqlite3_result_error(ctx, "ORA-00932: inconsistent datatypes: expected NUMBER got BLOB",
                             -1);
        return;
    }
    if (const auto d = NumberInSessionFormat(Text(argv[0]), SessionNumericCharacters(ctx)))
        ResultNumber(ctx, *d);
    else
        sqlite3_result_error(ctx, kInvalidNumber, -1);
}

// A value written into a NUMBER(precision, scale) column: ORA_NUMBER_COLUMN(value, precision,
// scale, plsql). Rounded to the scale; more integer digits than the column holds fail with
// ORA-01438; text that is no number fails with ORA-01722 (ORA-06502 in a PL/SQL call).
void NumberColumn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const int type = sqlite3_value_type(argv[0]);
    // Refused for the same reason as in ImplicitNumber, before the hex text of the bytes could
    // pass for a number.
    if (type == SQLITE_BLOB) {
        sqlite3_result_error(ctx, "ORA-00932: inconsistent datatypes: expected NUMBER got BLOB",
                             -1);
        return;
    }
    double d = 0;
    if (IsNumeric(argv[0])) {
        d = sqlite3_value_double(argv[0]);
    } else if (const auto parsed =
                   NumberInSessionFormat(Text(argv[0]), SessionNumericCharacters(ctx))) {
        d = *parsed;
    } else {
        sqlite3_result_error(ctx,
                             sqlite3_value_int(argv[3])
                                 ? "ORA-06502: PL/SQL: numeric or value error: character to "
                                   "number conversion error"
                                 : kInvalidNumber,
                             -1);
        return;
    }
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    // A null precision stands for a column without limits: the value is neither rounded nor
    // checked. An integer is handed on itself, as its copy in `d` may have lost digits beyond
    // 2^53.
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        if (type == SQLITE_INTEGER)
            sqlite3_result_value(ctx, argv[0]);
        else
            ResultNumber(ctx, d);
        return;
    }
    const double rounded = RoundToScale(d, scale);
    // The limit is tested after rounding, which can add a digit. For NUMBER(5,2) it is 10^3:
    // 999.994 is stored as 999.99, but 999.995 rounds to 1000 and fails.
    if (!std::isfinite(rounded) || std::fabs(rounded) >= std::pow(10.0, precision - scale)) {
        sqlite3_result_error(ctx,
                             "ORA-01438: value larger than specified precision allowed for "
                             "this column",
                             -1);
        return;
    }
    ResultNumber(ctx, rounded);
}

// --- dates ------------------------------------------------------------------------------------

// The server's clock: the local clock moved by the offset the database keeps in
// ORA_SERVER_CLOCK, when it keeps one (a server whose clock differs from this computer's).
void SysDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QDateTime local = QDateTime::currentDateTime();
    QDateTime now = date::Calendar(local.date(), local.time());
    sqlite3_stmt* offset = nullptr;
    // On a database without this table the prepare fails, the clock is not moved and no error is
    // raised.
    if (sqlite3_prepare_v2(sqlite3_context_db_handle(ctx),
                           "SELECT OFFSET_SECONDS FROM main.ORA_SERVER_CLOCK", -1, &offset,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(offset) == SQLITE_ROW)
        now = now.addSecs(sqlite3_column_int64(offset, 0));
    sqlite3_finalize(offset);
    // Rebuilding the time from hour, minute and second drops the milliseconds, as an Oracle DATE
    // holds whole seconds.
    ResultDate(ctx, date::Calendar(now.date(), QTime(now.time().hour(), now.time().minute(),
                                                     now.time().second())));
}

void ToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString value = Text(argv[0]);
    QString error;
    std::optional<QDateTime> dt;
    if (argc > 1 && !IsNull(argv[1])) {
        dt = date::ParseWithMask(value, Text(argv[1]), &error);
        if (!dt) {
            // A date already in the engine's form passes whatever the mask.
            if (auto engine = date::ParseEngineText(value))
                dt = engine;
        }
    } else {
        dt = date::ParseDefault(value, &error);
    }
    // After a failed mask the error text is the mask parser's, as the attempt with the engine's
    // form reports none.
    if (!dt) {
        ResultError(ctx, error);
        return;
    }
    ResultDate(ctx, *dt);
}

// A value Oracle converts to a DATE (a text compared with a DATE, written to a DATE column): text
// by the session's NLS_DATE_FORMAT, a date the engine wrote (a bound date) as it is.
void ImplicitDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        ResultError(
            ctx, QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got %1")
                     .arg(IsNumeric(argv[0]) ? QStringLiteral("NUMBER") : QStringLiteral("BLOB")));
        return;
    }
    // A date in the engine's form has to be caught before the session's format is applied, which
    // need not fit it.
    if (const auto engine = DateOf(argv[0])) {
        ResultDate(ctx, *engine);
        return;
    }
    QString error;
    if (const auto dt = date::ParseWithMask(Text(argv[0]), SessionDateFormat(ctx), &error))
        ResultDate(ctx, *dt);
    else
        ResultError(ctx, error);
}

void ToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool hasMask = argc > 1 && !IsNull(argv[1]);
    const QString mask = hasMask ? Text(argv[1]) : QString();
    // Dates are tried first, since they too are stored as text and would otherwise be returned as
    // plain text or fail as numbers.
    if (const auto dt = DateOf(argv[0])) {
        ResultText(ctx, date::FormatWithMask(*dt, hasMask ? mask : SessionDateFormat(ctx)));
        return;
    }
    if (!hasMask) {
        ResultText(ctx, IsNumeric(argv[0])
                            ? NumberInSessionText(argv[0], SessionNumericCharacters(ctx))
                            : Text(argv[0]));
        return;
    }
    // With a mask, text that is not a date has to hold a number, so TO_CHAR('12', '999') formats
    // 12 and other text fails with ORA-01722.
    double d = 0;
    if (!Number(ctx, argv[0], d))
        return;
    NumericCharacters chars;
    if (mask.contains(u'D', Qt::CaseInsensitive) || mask.contains(u'G', Qt::CaseInsensitive))
        chars = SessionNumericCharacters(ctx);
    const auto text = FormatNumber(d, mask, chars.decimal, chars.group);
    if (!text) {
        sqlite3_result_error(ctx, "ORA-01481: invalid number format model", -1);
        return;
    }
    ResultText(ctx, *text);
}

void Trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (const auto dt = DateOf(argv[0])) {
        const auto t = date::Truncate(*dt, argc > 1 ? Text(argv[1]) : QString());
        if (!t) {
            sqlite3_result_error(ctx, "ORA-01899: bad precision specifier", -1);
            return;
        }
        ResultDate(ctx, *t);
        return;
    }
    double d = 0, digits = 0;
    if (!Number(ctx, argv[0], d) || (argc > 1 && !IsNull(argv[1]) && !Number(ctx, argv[1], digits)))
        return;
    // The places are truncated to a whole number first. TRUNC(1234.56, -2) scales by 0.01 to
    // 12.3456, cuts to 12 and scales back to 1200.
    const double factor = std::pow(10.0, std::trunc(digits));
    const double scaled = d * factor;
    // A tiny nudge so that values like 1.15 * 100 truncate as written.
    const double nudged = scaled + (scaled >= 0 ? 1e-9 : -1e-9) * std::max(1.0, std::fabs(scaled));
    ResultNumber(ctx, std::trunc(nudged) / factor);
}

bool IsLastDay(const QDate& d)
{
    return d.day() == d.daysInMonth();
}

void AddMonths(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    QDateTime dt;
    qint64 n = 0;
    if (!DateArg(ctx, argv[0], dt) || !WholeNumber(ctx, argv[1], n))
        return;
    // Counts months from year 0, so January of year 1 is 12 and December of 9999 is 119999. The
    // sum is checked before `n` is cast to int, which a huge count would not survive.
    const qint64 months = dt.date().year() * qint64(12) + dt.date().month() - 1 + n;
    if (months < 12 || months >= 10000 * qint64(12)) {
        sqlite3_result_error(ctx, kYearOutOfRange, -1);
        return;
    }
    // Qt falls back to the end of a shorter month, so 31 January plus 1 is the last day of
    // February.
    QDate d = dt.date().addMonths(static_cast<int>(n));
    // Oracle keeps the last day of a month the last day: 28 February 2023 plus 1 gives 28 March at
    // first, which is moved to 31 March.
    if (IsLastDay(dt.date()))
        d = QDate(d.year(), d.month(), d.daysInMonth());
    ResultDate(ctx, date::Calendar(d, dt.time()));
}

void DateAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    QDateTime dt;
    double days = 0;
    if (!DateArg(ctx, argv[0], dt) || !Number(ctx, argv[1], days))
        return;
    // Beyond ten thousand years the year is out of Oracle's range anyway.
    if (!(std::fabs(days) < 3.7e6)) {
        sqlite3_result_error(ctx, kYearOutOfRange, -1);
        return;
    }
    // Days may be fractions: 0.5 is 43200 seconds. Rounding to whole seconds removes the error of
    // fractions such as 1/24, which should be exactly 3600.
    const QDateTime result = dt.addSecs(static_cast<qint64>(std::llround(days * 86400.0)));
    if (result.date().year() < 1 || result.date().year() > 9999) {
        sqlite3_result_error(ctx, kYearOutOfRange, -1);
        return;
    }
    ResultDate(ctx, result);
}

void DateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    QDateTime a, b;
    if (!DateArg(ctx, argv[0], a) || !DateArg(ctx, argv[1], b))
        return;
    // The result is the first date minus the second, in days, so twelve hours later gives 0.5 and
    // an earlier first date a negative number.
    ResultNumber(ctx, b.secsTo(a) / 86400.0);
}

void LastDay(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QDateTime dt;
    if (!DateArg(ctx, argv[0], dt))
        return;
    const QDate d = dt.date();
    // Only the day changes; the time of day is carried over.
    ResultDate(ctx, date::Calendar(QDate(d.year(), d.month(), d.daysInMonth()), dt.time()));
}

void MonthsBetween(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    QDateTime a, b;
    if (!DateArg(ctx, argv[0], a) || !DateArg(ctx, argv[1], b))
        return;
    const QDate x = a.date(), y = b.date();
    double months = (x.year() - y.year()) * 12 + (x.month() - y.month());
    // On the same day of the month, or when both are last days, the result is whole and the time
    // of day is ignored.
    if (!(x.day() == y.day() || (IsLastDay(x) && IsLastDay(y)))) {
        const double secondsA = x.day() * 86400.0 + a.time().msecsSinceStartOfDay() / 1000.0;
        const double secondsB = y.day() * 86400.0 + b.time().msecsSinceStartOfDay() / 1000.0;
        // The rest counts as part of a 31-day month, whatever the real months are. From 1 February
        // to 15 March it is 1 + 14 / 31, about 1.4516.
        months += (secondsA - secondsB) / (31.0 * 86400.0);
    }
    ResultNumber(ctx, months);
}

// --- hashing and errors
// -----------------------------------------------------------------------------

void StandardHash(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString method = argc > 1 ? Text(argv[1]).trimmed() : QStringLiteral("SHA1");
    QByteArray data;
    // A blob is hashed by its raw bytes. Anything else goes by the UTF-8 of its text, so the
    // number 1 and the text '1' have the same hash.
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
        data = QByteArray(static_cast<const char*>(sqlite3_value_blob(argv[0])),
                          sqlite3_value_bytes(argv[0]));
    else
        data = Text(argv[0]).toUtf8();
    const QString hex = HashHex(data, method);
    // HashHex returns nothing only for a method it does not know, as a digest always has some
    // bytes.
    if (hex.isEmpty()) {
        sqlite3_result_error(ctx, "ORA-00907: missing right parenthesis", -1);
        return;
    }
    ResultText(ctx, hex);
}

void RaiseApplicationError(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qint64 n = 0;
    if (!WholeNumber(ctx, argv[0], n))
        return;
    // Oracle reserves -20999 to -20000 for applications; other numbers are reported as an error of
    // their own.
    if (n > -20000 || n < -20999) {
        ResultError(ctx, QStringLiteral("ORA-21000: error number argument to "
                                        "raise_application_error of %1 is out of range")
                             .arg(n));
        return;
    }
    ResultError(ctx,
                QStringLiteral("ORA-%1: %2").arg(-n, 5, 10, QLatin1Char('0')).arg(Text(argv[1])));
}

struct Definition
{
    // The same name may occur several times with different counts. A count of -1 accepts any
    // number of arguments, so such a callback has to check argc itself where it needs a minimum.
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

} // namespace

std::optional<double> NumberFromText(const QString& text)
{
    // Sign, digits with an optional point, optional exponent: no 'inf', 'nan' or hex.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?\s*$)"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    // Well-formed text can still be too large for a double, such as 1e999, and is refused as well.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QString NumberText(double value)
{
    if (!std::isfinite(value))
        return value != value ? QStringLiteral("NaN")
               : value > 0    ? QStringLiteral("~")
                              : QStringLiteral("-~");
    // Printing through an integer avoids exponents and a negative zero. It also disposes of 0,
    // whose logarithm below would be infinite.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    const int exponent = int(std::floor(std::log10(std::fabs(value))));
    // Leaves 15 significant digits, which hides the noise of binary fractions. 0.1 + 0.2 has the
    // exponent -1, so 15 decimals are printed, "0.300000000000000", which the steps below shorten
    // to ".3".
    const int decimals = std::max(0, 14 - exponent);
    QString s = QString::number(value, 'f', decimals);
    // Zeros are cut only behind a point; without one they belong to the number itself, as in 1e20.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // Oracle writes no zero before the point: 0.5 is ".5" and -0.5 is "-.5".
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

// Takes the prefix and suffix elements off the mask, fills the digit places of the rest from the
// rounded value, then puts sign and currency in front of the first visible character. Returns
// nothing for a mask it cannot read, which the caller reports.
std::optional<QString> FormatNumber(double value, const QString& maskIn, QChar decimal, QChar group)
{
    QString mask = maskIn.toUpper();
    bool fm = false;
    if (mask.startsWith(QLatin1String("FM"))) {
        fm = true;
        mask.remove(0, 2);
    }
    bool signPrefix = false, signSuffix = false, minusSuffix = false, dollar = false;
    // A leading S is looked for before the endings, and MI before a trailing S, so one sign style
    // at most is in force.
    if (mask.startsWith(u'S')) {
        signPrefix = true;
        mask.remove(0, 1);
    } else if (mask.endsWith(QLatin1String("MI"))) {
        minusSuffix = true;
        mask.chop(2);
    } else if (mask.endsWith(u'S')) {
        signSuffix = true;
        mask.chop(1);
    }
    if (mask.startsWith(u'$')) {
        dollar = true;
        mask.remove(0, 1);
    }
    // FM, the sign and the dollar are gone by now, so any other character left over makes the mask
    // invalid. At least one digit place must remain.
    for (QChar c : mask)
        if (!QStringLiteral("90.,DG").contains(c))
            return std::nullopt;
    if (!mask.contains(u'9') && !mask.contains(u'0'))
        return std::nullopt;
    qsizetype point = mask.indexOf(u'.');
    if (point < 0)
        point = mask.indexOf(u'D');
    const QString intMask = point < 0 ? mask : mask.left(point);
    const QString fracMask = point < 0 ? QString() : mask.mid(point + 1);
    const int decimals = int(fracMask.count(u'9') + fracMask.count(u'0'));
    const bool negative = value < 0;
    // Printing with the mask's number of decimals does the rounding, and it may add an integer
    // digit: 9.96 with '9.9' becomes "10.0", which then overflows the mask.
    const QString digits = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype dot = digits.indexOf(u'.');
    QString intDigits = dot < 0 ? digits : digits.left(dot);
    const QString fracDigits = dot < 0 ? QString() : digits.mid(dot + 1);
    // A lone zero before the point is not printed by a '9' place: 0.5 with '9.9' shows as ".5"
    // after blanks. A '0' place brings it back in the loop below.
    if (intDigits == QLatin1String("0"))
        intDigits.clear();
    const int intSlots = int(intMask.count(u'9') + intMask.count(u'0'));
    // A number with more integer digits than places is shown as '#' characters, so it cannot be
    // mistaken for a shorter one.
    if (intDigits.size() > intSlots)
        return QString(mask.size() + 2, u'#');
    const qsizetype firstZero = intMask.indexOf(u'0');
    QString intPart;
    qsizetype next = intDigits.size() - 1;
    // Fills from the right, so digits meet their places and unused places end up on the left. From
    // the first '0' of the mask onwards, empty places become zeros: 5 with '0999' gives "0005".
    for (qsizetype i = intMask.size() - 1; i >= 0; --i) {
        const QChar m = intMask[i];
        const bool zeroFill = firstZero >= 0 && i >= firstZero;
        if (m == u'9' || m == u'0') {
            if (next >= 0)
                intPart.prepend(intDigits[next--]);
            else
                intPart.prepend(zeroFill ? u'0' : u' ');
        } else {
            // A separator appears only when digits or filled zeros stand to its left; otherwise it
            // is a blank. 12 with '9,999' gives three blanks and "12".
            intPart.prepend(next >= 0 || zeroFill ? (m == u'G' ? group : QChar(u',')) : u' ');
        }
    }
    // Without decimals, zero would leave only blanks, so its last place gets a visible 0.
    if (intDigits.isEmpty() && decimals == 0 && !intPart.isEmpty() && !intPart.contains(u'0'))
        intPart[intPart.size() - 1] = u'0';
    QString fracPart;
    for (qsizetype i = 0; i < fracMask.size(); ++i)
        fracPart += i < fracDigits.size() ? fracDigits[i] : u'0';
    // FM drops trailing zeros at '9' places and stops at a '0' place: 1.5 gives "1.5" with FM9.999
    // but "1.500" with FM9.990.
    if (fm) {
        qsizetype keep = fracPart.size();
        while (keep > 0 && fracMask[keep - 1] == u'9' && fracPart[keep - 1] == u'0')
            --keep;
        fracPart.truncate(keep);
    }
    QString out = intPart;
    if (point >= 0)
        out += (mask[point] == u'D' ? decimal : QChar(u'.')) + fracPart;
    if (fm)
        out = out.trimmed();
    const QString money = dollar ? QStringLiteral("$") : QString();
    // The sign sits right before the first character that is not a blank.
    qsizetype firstNonBlank = 0;
    // Blanks stay outside the sign: -12 with '9999' becomes two blanks and "-12". Without a sign
    // element a number that is not negative gets a blank there, so both come out equally wide.
    while (firstNonBlank < out.size() && out[firstNonBlank] == u' ')
        ++firstNonBlank;
    if (signPrefix)
        out.insert(firstNonBlank, (negative ? u'-' : u'+') + money);
    else if (signSuffix)
        out = out.insert(firstNonBlank, money) + (negative ? u'-' : u'+');
    else if (minusSuffix)
        out = out.insert(firstNonBlank, money) + (negative ? u'-' : fm ? QChar() : u' ');
    else
        out.insert(firstNonBlank, (negative ? QStringLiteral("-")
                                   : fm     ? QString()
                                            : QStringLiteral(" ")) +
                                      money);
    // Takes out the null character that stands for "no sign" when MI is combined with FM.
    out.remove(QChar());
    return out;
}

QString HashHex(const QByteArray& data, const QString& method)
{
    // The method's name is matched without regard to case. An unknown name gives an empty string,
    // which StandardHash turns into its error.
    const QString m = method.toUpper();
    QCryptographicHash::Algorithm algorithm;
    if (m == QLatin1String("SHA1"))
        algorithm = QCryptographicHash::Sha1;
    else if (m == QLatin1String("SHA256"))
        algorithm = QCryptographicHash::Sha256;
    else if (m == QLatin1String("SHA384"))
        algorithm = QCryptographicHash::Sha384;
    else if (m == QLatin1String("SHA512"))
        algorithm = QCryptographicHash::Sha512;
    else if (m == QLatin1String("MD5"))
        algorithm = QCryptographicHash::Md5;
    else
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(data, algorithm).toHex().toUpper());
}

void Register(sqlite3* db)
{
    // SQLite finds a function by name and argument count, so each accepted count has its own row,
    // and a call with another count is refused by the engine. Names that SQLite has itself, such
    // as UPPER or LENGTH, are replaced for the counts given here.
    static const Definition definitions[] = {
        {"UPPER", 1, Upper, true},
        {"LOWER", 1, Lower, true},
        {"INITCAP", 1, InitCap, true},
        {"UNACCENT", 1, Unaccent, true},
        {"UNACCENT_UPPER", 1, UnaccentUpper, true},
        {"UNACCENT_LOWER", 1, UnaccentLower, true},
        {"NVL", 2, Nvl, true},
        {"NVL2", 3, Nvl2, true},
        {"DECODE", -1, Decode, true},
        {"LPAD", 2, LPad, true},
        {"LPAD", 3, LPad, true},
        {"RPAD", 2, RPad, true},
        {"RPAD", 3, RPad, true},
        {"SUBSTR", 2, Substr, true},
        {"SUBSTR", 3, Substr, true},
        {"INSTR", 2, Instr, true},
        {"INSTR", 3, Instr, true},
        {"INSTR", 4, Instr, true},
        {"LENGTH", 1, Length, true},
        {"REPLACE", 2, Replace, true},
        {"REPLACE", 3, Replace, true},
        {"TRIM", 1, Trim, true},
        {"TRIM", 2, Trim, true},
        {"LTRIM", 1, LTrim, true},
        {"LTRIM", 2, LTrim, true},
        {"RTRIM", 1, RTrim, true},
        {"RTRIM", 2, RTrim, true},
        {"CHR", 1, Chr, true},
        {"ASCII", 1, Ascii, true},
        {"ORA_CONCAT", -1, Concat, true},
        {"CONCAT", 2, Concat, true},
        {"GREATEST", -1, Greatest, true},
        {"LEAST", -1, Least, true},
        {"FLOOR", 1, Floor, true},
        {"CEIL", 1, Ceil, true},
        {"SIGN", 1, Sign, true},
        {"SQRT", 1, Sqrt, true},
        {"POWER", 2, Power, true},
        {"MOD", 2, Mod, true},
        {"ORA_DIVISOR", 1, Divisor, true},
        {"ORA_NUM", 1, ImplicitNumber, true},
        {"ORA_NUMBER_COLUMN", 4, NumberColumn, true},
        {"ORA_DATE", 1, ImplicitDate, true},
        {"TO_NUMBER", 1, ToNumber, true},
        {"TO_NUMBER", 2, ToNumber, true},
        {"SYSDATE", 0, SysDate, false},
        {"TO_DATE", 1, ToDate, true},
        {"TO_DATE", 2, ToDate, true},
        {"TO_CHAR", 1, ToChar, true},
        {"TO_CHAR", 2, ToChar, true},
        {"TRUNC", 1, Trunc, true},
        {"TRUNC", 2, Trunc, true},
        {"ADD_MONTHS", 2, AddMonths, true},
        {"LAST_DAY", 1, LastDay, true},
        {"ORA_DATE_ADD", 2, DateAdd, true},
        {"ORA_DATE_DIFF", 2, DateDiff, true},
        {"MONTHS_BETWEEN", 2, MonthsBetween, true},
        {"STANDARD_HASH", 1, StandardHash, true},
        {"STANDARD_HASH", 2, StandardHash, true},
        {"RAISE_APPLICATION_ERROR", 2, RaiseApplicationError, false},
        {"RAISE_APPLICATION_ERROR", 3, RaiseApplicationError, false},
    };
    for (const Definition& d : definitions) {
        // SQLITE_DETERMINISTIC lets the engine compute a call with constant arguments once and
        // reuse the result. SYSDATE depends on the clock and RAISE_APPLICATION_ERROR exists for
        // its effect, so neither has the flag.
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, d.name, d.args, flags, nullptr, d.fn, nullptr, nullptr,
                                   nullptr);
    }
}

namespace {

// Has the signature SQLite requires of an extension's entry point. Any result but SQLITE_OK would
// make the opening of the connection fail.
int RegisterOnOpen(sqlite3* db, const char** /*error*/, const sqlite3_api_routines* /*api*/)
{
    Register(db);
    return SQLITE_OK;
}

} // namespace

// Reaches only connections opened after this call; one that is already open has to be passed to
// Register. The cast is needed because SQLite declares the parameter as a function without
// arguments.
void RegisterWithEveryConnection()
{
    // The engine keeps one entry per function, however often this runs.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&RegisterOnOpen));
}

} // namespace oracle::functions
