#pragma once

#include <QByteArray>
#include <QStringEncoder>
#include <bit>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace utf8 {

// Room enough for any text of `size` UTF-16 units in UTF-8.
constexpr qsizetype maxBytes(qsizetype size)
{
    return 3 * size;
}

// Writes `text` at `out` (room for maxBytes(text.size())) as the bytes QString::toUtf8 gives,
// without a buffer of its own, and returns where they end. Qt's encoder replaces a lone surrogate
// otherwise than toUtf8 does; such a text takes toUtf8 itself.
inline char* write(QStringView text, char* out)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    char* end = encoder.appendToBuffer(out, text);
    if (!encoder.hasError())
        return end;
    const QByteArray bytes = text.toUtf8();
    std::memcpy(out, bytes.constData(), static_cast<size_t>(bytes.size()));
    return out + bytes.size();
}

// Decodes `size` bytes of well-formed UTF-8 at `in` into `out` (room for `size` units) as
// QString::fromUtf8 does, and returns where the units end. Null, with `out` spoilt, for what
// fromUtf8 treats in a way of its own (malformed bytes, a leading byte-order mark, which it
// drops): such a text takes fromUtf8 itself.
inline QChar* read(const char* in, qsizetype size, QChar* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    const unsigned char* const end = p + size;
    if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return nullptr;
    const auto continuation = [](unsigned char byte) { return (byte & 0xC0) == 0x80; };
    auto* o = reinterpret_cast<char16_t*>(out);
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
#ifdef __SSE2__
            // A run of ASCII sixteen bytes at a time: all sixteen are widened (there is room, as
            // no unit takes fewer bytes than its UTF-16), the run's length is kept.
            if (end - p >= 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(bytes, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(bytes, zero));
                const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
                const int run = high ? std::countr_zero(high) : 16;
                p += run;
                o += run;
                continue;
            }
#endif
            *o++ = static_cast<char16_t>(c);
            ++p;
        } else if (c < 0xC2) { // a continuation byte, or an overlong two-byte form
            return nullptr;
        } else if (c < 0xE0) {
            if (end - p < 2 || !continuation(p[1]))
                return nullptr;
            *o++ = static_cast<char16_t>(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (c < 0xF0) {
            if (end - p < 3 || !continuation(p[1]) || !continuation(p[2]))
                return nullptr;
            const unsigned u = ((c & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))
                return nullptr;
            *o++ = static_cast<char16_t>(u);
            p += 3;
        } else if (c < 0xF5) {
            if (end - p < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3]))
                return nullptr;
            const char32_t u = ((c & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) |
                               (p[3] & 0x3Fu);
            if (u < 0x10000 || u > 0x10FFFF)
                return nullptr;
            *o++ = QChar::highSurrogate(u);
            *o++ = QChar::lowSurrogate(u);
            p += 4;
        } else {
            return nullptr;
        }
    }
    return reinterpret_cast<QChar*>(o);
}

} // namespace utf8
