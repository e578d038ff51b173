#include "platform/db/RowStore.h"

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

// Decodes the value at `p` into `out` (when given) and returns where the next one starts.
const char* decode(const char* p, Variant* out)
{
    const char tag = *p++;
    switch (tag) {
    case Double: {
        double d = 0;
        std::memcpy(&d, p, sizeof d);
        if (out)
            *out = d;
        return p + sizeof d;
    }
    case Integer: {
        quint64 zigzag = 0;
        p = readLength(p, zigzag);
        if (out)
            *out = static_cast<double>(static_cast<qint64>(zigzag >> 1) ^
                                       -static_cast<qint64>(zigzag & 1));
        return p;
    }
    case Text:
    case Blob: {
        quint64 size = 0;
        p = readLength(p, size);
        if (out)
            *out = tag == Text ? Variant(QString::fromUtf8(p, static_cast<qsizetype>(size)))
                               : Variant(QByteArray(p, static_cast<qsizetype>(size)));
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

RowStore::Writer::Writer(RowStore& store) : m_store(store)
{
    m_row.reserve(64);
}

void RowStore::Writer::put(const char* data, size_t size)
{
    m_row.insert(m_row.end(), data, data + size);
}

void RowStore::Writer::putTag(char tag)
{
    m_row.push_back(tag);
}

void RowStore::Writer::putLength(quint64 length)
{
    while (length >= 0x80) {
        m_row.push_back(static_cast<char>((length & 0x7f) | 0x80));
        length >>= 7;
    }
    m_row.push_back(static_cast<char>(length));
}

void RowStore::Writer::addNull()
{
    putTag(Null);
}

void RowStore::Writer::addNumber(double value)
{
    // Whole numbers of moderate size (codes, counts) take one to four bytes.
    if (value >= -1e15 && value <= 1e15 &&
        value == static_cast<double>(static_cast<qint64>(value)) &&
        !(value == 0 && std::signbit(value))) {
        const qint64 i = static_cast<qint64>(value);
        putTag(Integer);
        putLength((static_cast<quint64>(i) << 1) ^ static_cast<quint64>(i >> 63));
        return;
    }
    putTag(Double);
    put(reinterpret_cast<const char*>(&value), sizeof value);
}

void RowStore::Writer::addUtf8(const char* text, int size)
{
    putTag(Text);
    putLength(static_cast<quint64>(size));
    put(text, static_cast<size_t>(size));
}

void RowStore::Writer::addText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    addUtf8(utf8.constData(), static_cast<int>(utf8.size()));
}

void RowStore::Writer::addBlob(const char* data, int size)
{
    putTag(Blob);
    putLength(static_cast<quint64>(size));
    put(data, static_cast<size_t>(size));
}

void RowStore::Writer::addDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return addNull();
    const qint64 msecs = datetime::calendarValue(value).toMSecsSinceEpoch();
    putTag(DateTime);
    put(reinterpret_cast<const char*>(&msecs), sizeof msecs);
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
    const Offset offset = m_store.store(m_row.data(), m_row.size());
    m_row.clear();
    return offset;
}

void RowStore::Writer::discard()
{
    m_row.clear();
}

void RowStore::clear()
{
    m_blocks.clear();
    m_used = 0;
}

RowStore::Offset RowStore::store(const char* data, size_t size)
{
    if (m_blocks.empty() || m_used + size > kBlockSize) {
        // A row longer than a block (a large blob) gets a block of its own size.
        m_blocks.push_back(std::make_unique<char[]>(std::max(size, kBlockSize)));
        m_used = 0;
    }
    const Offset offset = (static_cast<Offset>(m_blocks.size() - 1) << 32) | m_used;
    std::memcpy(m_blocks.back().get() + m_used, data, size);
    m_used += size;
    if (size > kBlockSize) // nothing else goes into an oversized block
        m_used = kBlockSize;
    return offset;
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
