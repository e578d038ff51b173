#include "platform/db/RowStore.h"

#include "platform/db/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

enum Tag : char
{
    Null,
    Double,
    Integer, // a whole number, read back as a double
    Text,
    Blob,
    DateTime
};

const char* readLength(const char* p, quint64& length)
{
    length = 0;
    int shift = 0;
    unsigned char byte = 0;
    do {
        byte = static_cast<unsigned char>(*p++);
        length |= quint64(byte & 0x7f) << shift;
        shift += 7;
    } while (byte & 0x80);
    return p;
}

// Text into `out`. The current row's values are decoded into the same variants at every move: a
// string there that nobody else holds and that has room is written over, with no allocation.
void setText(Variant* out, const char* p, qsizetype size)
{
    if (size > 0 && out->metaType() == QMetaType::fromType<QString>()) {
        auto* text = static_cast<QString*>(out->data());
        if (text->isDetached() && text->capacity() >= size) {
            text->resize(size); // UTF-8 never takes fewer units in UTF-16
            if (const QChar* end = utf8::read(p, size, text->data())) {
                text->resize(end - text->constData());
                return;
            }
        }
    }
    out->setValue(QString::fromUtf8(p, size)); // invalid bytes replaced as fromUtf8 does
}

// Decodes the value at `p` into `out` (when given) and returns where the next one starts.
const char* decode(const char* p, Variant* out)
{
    const char tag = *p++;
    switch (tag) {
    case Double: {
        double d = 0;
        std::memcpy(&d, p, sizeof d);
        if (out)
            out->setValue(d); // in place when the variant held a number already
        return p + sizeof d;
    }
    case Integer: {
        quint64 zigzag = 0;
        p = readLength(p, zigzag);
        if (out)
            out->setValue(static_cast<double>(static_cast<qint64>(zigzag >> 1) ^
                                              -static_cast<qint64>(zigzag & 1)));
        return p;
    }
    case Text:
    case Blob: {
        quint64 size = 0;
        p = readLength(p, size);
        if (out && tag == Text)
            setText(out, p, static_cast<qsizetype>(size));
        else if (out)
            out->setValue(QByteArray(p, static_cast<qsizetype>(size)));
        return p + size;
    }
    case DateTime: {
        qint64 msecs = 0;
        std::memcpy(&msecs, p, sizeof msecs);
        if (out)
            *out = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
        return p + sizeof msecs;
    }
    default:
        if (out)
            *out = Variant();
        return p;
    }
}

} // namespace

char* RowStore::Writer::reserveSlow(size_t size)
{
    if (!m_row) { // the row begins where the last block's rows end
        if (m_store.m_blocks.empty())
            m_store.addBlock(nullptr, 0, 0);
        char* block = m_store.m_blocks.back().get();
        m_row = m_pos = block + m_store.m_used;
        m_end = block + m_store.m_capacity;
    }
    if (static_cast<size_t>(m_end - m_pos) < size) {
        const size_t kept = static_cast<size_t>(m_pos - m_row);
        m_row = m_store.addBlock(m_row, kept, size);
        m_pos = m_row + kept;
        m_end = m_row + m_store.m_capacity;
    }
    char* at = m_pos;
    m_pos += size;
    return at;
}

namespace {

constexpr size_t kMaxLengthBytes = 10; // the longest variable-length integer

char* writeLength(char* p, quint64 length)
{
    while (length >= 0x80) {
        *p++ = static_cast<char>((length & 0x7f) | 0x80);
        length >>= 7;
    }
    *p++ = static_cast<char>(length);
    return p;
}

int lengthBytes(quint64 length)
{
    int bytes = 1;
    for (; length >= 0x80; length >>= 7)
        ++bytes;
    return bytes;
}

} // namespace

void RowStore::Writer::putSized(char tag, const char* data, size_t size)
{
    char* p = reserve(1 + kMaxLengthBytes + size);
    *p = tag;
    p = writeLength(p + 1, size);
    if (size)
        std::memcpy(p, data, size);
    m_pos = p + size;
}

void RowStore::Writer::addNull()
{
    *reserve(1) = Null;
}

void RowStore::Writer::addNumber(double value)
{
    // Whole numbers of moderate size (codes, counts) take one to four bytes.
    if (value >= -1e15 && value <= 1e15 &&
        value == static_cast<double>(static_cast<qint64>(value)) &&
        !(value == 0 && std::signbit(value))) {
        const qint64 i = static_cast<qint64>(value);
        char* p = reserve(1 + kMaxLengthBytes);
        *p = Integer;
        m_pos = writeLength(p + 1, (static_cast<quint64>(i) << 1) ^ static_cast<quint64>(i >> 63));
        return;
    }
    char* p = reserve(1 + sizeof value);
    *p = Double;
    std::memcpy(p + 1, &value, sizeof value);
}

void RowStore::Writer::addUtf8(const char* text, int size)
{
    putSized(Text, text, static_cast<size_t>(size));
}

void RowStore::Writer::addText(const QString& text)
{
    // Encoded in place: tag, room for the longest length, the text; then the length written in
    // as many bytes as it takes and the text moved up to it.
    const auto room = static_cast<size_t>(utf8::maxBytes(text.size()));
    const int roomLengthBytes = lengthBytes(room);
    char* const start = reserve(1 + static_cast<size_t>(roomLengthBytes) + room);
    char* const textStart = start + 1 + roomLengthBytes;
    const auto size = static_cast<size_t>(utf8::write(text, textStart) - textStart);
    const int sizeLengthBytes = lengthBytes(size);
    if (sizeLengthBytes < roomLengthBytes)
        std::memmove(start + 1 + sizeLengthBytes, textStart, size);
    *start = Text;
    m_pos = writeLength(start + 1, size) + size;
}

void RowStore::Writer::addBlob(const char* data, int size)
{
    putSized(Blob, data, static_cast<size_t>(size));
}

void RowStore::Writer::addDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return addNull();
    const qint64 msecs = datetime::calendarValue(value).toMSecsSinceEpoch();
    char* p = reserve(1 + sizeof msecs);
    *p = DateTime;
    std::memcpy(p + 1, &msecs, sizeof msecs);
}

void RowStore::Writer::add(const Variant& value, TFieldType type)
{
    if (variant::IsNull(value))
        return addNull();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (type == TFieldType::ftString || type == TFieldType::ftMemo)
            return addText(variant::ToString(value));
        return addNumber(value.toDouble());
    case QMetaType::QDateTime:
        return addDateTime(value.toDateTime());
    case QMetaType::QDate:
        return addDateTime(datetime::calendarValue(value.toDate()));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        if (type == TFieldType::ftString || type == TFieldType::ftMemo)
            return addUtf8(bytes.constData(), static_cast<int>(bytes.size()));
        return addBlob(bytes.constData(), static_cast<int>(bytes.size()));
    }
    case QMetaType::QString:
        return addText(value.toString());
    default:
        return addText(variant::ToString(value));
    }
}

RowStore::Offset RowStore::Writer::finish()
{
    reserve(0); // a row of no values still has a place
    char* block = m_store.m_blocks.back().get();
    const auto start = static_cast<size_t>(m_row - block);
    m_store.m_used = static_cast<size_t>(m_pos - block);
    m_row = nullptr;
    return (static_cast<Offset>(m_store.m_blocks.size() - 1) << 32) | start;
}

void RowStore::Writer::discard()
{
    m_row = nullptr; // its bytes were never counted as used
}

size_t RowStore::mappedBytes()
{
    return blockmemory::mappedBytes();
}

void RowStore::clear()
{
    // A first block of the first size stays, for rows read again (a dataset reopened).
    const bool keepFirst =
        !m_blocks.empty() && m_blocks.front().get_deleter().size == kFirstBlockSize;
    m_blocks.resize(keepFirst ? 1 : 0);
    m_used = 0;
    m_capacity = keepFirst ? kFirstBlockSize : 0;
}

char* RowStore::addBlock(const char* row, size_t kept, size_t more)
{
    const size_t grown = m_blocks.empty() ? kFirstBlockSize : std::min(2 * m_capacity, kBlockSize);
    m_capacity = std::max(kept + more, grown); // a row longer than that gets a block of its size
    m_blocks.push_back(blockmemory::allocate(m_capacity));
    m_used = 0;
    char* block = m_blocks.back().get();
    if (kept)
        std::memcpy(block, row, kept);
    return block;
}

const char* RowStore::at(Offset offset) const
{
    return m_blocks[offset >> 32].get() + (offset & 0xffffffffu);
}

RowStore::Offset RowStore::append(const QList<Variant>& values,
                                  const std::vector<TFieldType>& types)
{
    Writer writer(*this);
    for (qsizetype i = 0; i < values.size(); ++i)
        writer.add(values[i], types[static_cast<size_t>(i)]);
    return writer.finish();
}

RowStore::Offset RowStore::appendNulls(int count)
{
    Writer writer(*this);
    for (int i = 0; i < count; ++i)
        writer.addNull();
    return writer.finish();
}

Variant RowStore::value(Offset row, int field) const
{
    const char* p = at(row);
    for (int i = 0; i < field; ++i)
        p = decode(p, nullptr);
    Variant out;
    decode(p, &out);
    return out;
}

void RowStore::values(Offset row, int count, Variant* out) const
{
    const char* p = at(row);
    for (int i = 0; i < count; ++i)
        p = decode(p, out + i);
}
