#pragma once

#include <QByteArray>
#include <QStringEncoder>
#include <cstring>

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

} // namespace utf8
