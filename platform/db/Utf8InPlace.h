#pragma once

#include <QByteArray>
#include <QStringView>

namespace utf8 {

// Room enough for any text of `size` UTF-16 units in UTF-8.
constexpr qsizetype maxBytes(qsizetype size)
{
    return 3 * size;
}

// Writes `text` as UTF-8 at `out` (room for maxBytes(text.size())) and returns where it ends.
// A lone surrogate gives nullptr: the caller then takes QString::toUtf8, so stored and bound
// bytes stay those Qt writes for it.
inline char* encode(QStringView text, char* out)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p != end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xc0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0xd800 || c > 0xdfff) {
            *out++ = static_cast<char>(0xe0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            *out++ = static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0xdc00 && p != end && *p >= 0xdc00 && *p <= 0xdfff) {
            const char32_t code = 0x10000 + ((char32_t(c) - 0xd800) << 10) + (*p++ - 0xdc00);
            *out++ = static_cast<char>(0xf0 | (code >> 18));
            *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3f));
            *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            *out++ = static_cast<char>(0x80 | (code & 0x3f));
        } else {
            return nullptr;
        }
    }
    return out;
}

} // namespace utf8
