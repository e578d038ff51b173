#pragma once

#include "platform/core/Variant.h"
#include "platform/db/BlockMemory.h"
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

    // Appends rows, value by value, straight into the store's last block; finish() returns where
    // the row starts. A row that does not fit the block moves whole into the next one.
    class Writer
    {
    public:
        explicit Writer(RowStore& store) : m_store(store) {}
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;
        ~Writer() { discard(); }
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
        // Room for `size` more bytes of the row; the bytes not written are given back by setting
        // m_pos past the last one written.
        char* reserve(size_t size)
        {
            if (m_row && static_cast<size_t>(m_end - m_pos) >= size) {
                char* at = m_pos;
                m_pos += size;
                return at;
            }
            return reserveSlow(size);
        }
        char* reserveSlow(size_t size);
        // A tag and a length followed by `size` bytes.
        void putSized(char tag, const char* data, size_t size);
        RowStore& m_store;
        char* m_row = nullptr; // where the row being written starts; null before its first value
        char* m_pos = nullptr;
        char* m_end = nullptr; // of the block
    };

    void clear();
    // Bytes mapped by the row stores and row lists of the process (outside the heap's figures).
    static size_t mappedBytes();
    Offset append(const QList<Variant>& values, const std::vector<TFieldType>& types);
    Offset appendNulls(int count);
    Variant value(Offset row, int field) const;
    void values(Offset row, int count, Variant* out) const;

private:
    // Blocks grow from a few pages (a short list) to 2 MB (a long one).
    static constexpr size_t kFirstBlockSize = 16 * 1024;
    static constexpr size_t kBlockSize = blockmemory::kHugePage;
    // Opens a block for a row of which `kept` bytes are written at `row` and `more` are to come;
    // returns the block's start.
    char* addBlock(const char* row, size_t kept, size_t more);
    const char* at(Offset offset) const;

    using Block = blockmemory::Block;
    std::vector<Block> m_blocks;
    size_t m_used = 0;     // in the last block
    size_t m_capacity = 0; // of the last block
};
