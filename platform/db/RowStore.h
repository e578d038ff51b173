#pragma once

#include "platform/core/Variant.h"
#include "platform/db/TField.h"

#include <memory>
#include <vector>

// The values of the rows a dataset has read, encoded one row after the other in blocks of memory:
// a tag byte per value, then numbers as 8 bytes (whole numbers as a variable-length integer),
// text as UTF-8 with its length, dates as milliseconds. A row costs about what it costs in the
// database file, instead of a variant (and a UTF-16 string) per value. Encodings are never
// changed in place: a changed row is written anew and its old bytes stay until the store is
// cleared, so an offset names one encoding for the store's life.
class RowStore
{
public:
    using Offset = quint64;

    // Appends one row, value by value; finish() returns where it starts.
    class Writer
    {
    public:
        explicit Writer(RowStore& store);
        void addNull();
        void addNumber(double value);
        void addUtf8(const char* text, int size); // a text column's value
        void addText(const QString& text);
        void addBlob(const char* data, int size);
        void addDateTime(const QDateTime& value);
        void add(const Variant& value, TFieldType type);
        Offset finish();
        void discard(); // forgets a row begun (a failed fetch)

    private:
        void put(const char* data, size_t size);
        void putTag(char tag);
        void putLength(quint64 length);
        RowStore& m_store;
        std::vector<char> m_row;
    };

    void clear();
    Offset append(const QList<Variant>& values, const std::vector<TFieldType>& types);
    Variant value(Offset row, int field) const;
    void values(Offset row, int count, Variant* out) const;
    size_t bytesUsed() const { return m_blocks.size() * kBlockSize; }

private:
    static constexpr size_t kBlockSize = 256 * 1024;
    Offset store(const char* data, size_t size);
    const char* at(Offset offset) const;

    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_used = 0; // in the last block
};
