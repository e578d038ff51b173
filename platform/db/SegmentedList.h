#pragma once

#include "platform/db/BlockMemory.h"

#include <bit>
#include <cstring>
#include <type_traits>
#include <vector>

// A list of small trivially copyable entries in segments that never move: a segment holds 64
// entries, each next one twice as many up to 2 MB, then 2 MB each. Appending never copies what
// is there (references stay valid), a short list costs a few hundred bytes, and a long one lives
// in blocks the kernel may back with huge pages. Inserting or erasing in the middle moves the
// entries after it, as a vector does.
template <typename T> class SegmentedList
{
    static_assert(std::is_trivially_copyable_v<T>);
    static constexpr int kFirstBits = 6; // 64 entries
    static constexpr int kDoublings = std::bit_width(blockmemory::kHugePage / sizeof(T)) - 1 -
                                      kFirstBits; // segments that double before the largest
    static constexpr size_t kFirst = size_t(1) << kFirstBits;
    static constexpr size_t kLargest = kFirst << kDoublings;
    // Entries before the first segment of the largest size.
    static constexpr size_t kDoubledEnd = kFirst * ((size_t(1) << kDoublings) - 1);

public:
    int size() const { return static_cast<int>(m_size); }
    bool empty() const { return m_size == 0; }

    T& operator[](int index) { return *locate(static_cast<size_t>(index)); }
    const T& operator[](int index) const { return *locate(static_cast<size_t>(index)); }

    T& emplace_back()
    {
        T* slot = grow();
        *slot = T{};
        return *slot;
    }
    void push_back(const T& value) { *grow() = value; }

    void insert(int position, const T& value)
    {
        grow();
        for (size_t i = m_size - 1; i > static_cast<size_t>(position); --i)
            *locate(i) = *locate(i - 1);
        *locate(static_cast<size_t>(position)) = value;
    }

    void erase(int position)
    {
        for (size_t i = static_cast<size_t>(position); i + 1 < m_size; ++i)
            *locate(i) = *locate(i + 1);
        --m_size;
    }

    // Keeps the first segment, for a list filled again (a dataset reopened).
    void clear()
    {
        if (m_segments.size() > 1)
            m_segments.resize(1);
        m_size = 0;
    }

    template <typename F> void forEach(F&& visit)
    {
        for (size_t i = 0; i < m_size; ++i)
            visit(*locate(i));
    }
    template <typename F> void forEach(F&& visit) const
    {
        for (size_t i = 0; i < m_size; ++i)
            visit(*locate(i));
    }

private:
    static size_t segmentOf(size_t index, size_t& offset)
    {
        if (index < kDoubledEnd) {
            const size_t segment = std::bit_width((index >> kFirstBits) + 1) - 1;
            offset = index - kFirst * ((size_t(1) << segment) - 1);
            return segment;
        }
        const size_t past = index - kDoubledEnd;
        offset = past % kLargest;
        return kDoublings + past / kLargest;
    }
    static size_t capacityOf(size_t segment)
    {
        return segment < kDoublings ? kFirst << segment : kLargest;
    }

    T* locate(size_t index) const
    {
        size_t offset = 0;
        const size_t segment = segmentOf(index, offset);
        return reinterpret_cast<T*>(m_segments[segment].get()) + offset;
    }

    T* grow()
    {
        size_t offset = 0;
        const size_t segment = segmentOf(m_size, offset);
        if (segment == m_segments.size())
            m_segments.push_back(blockmemory::allocate(capacityOf(segment) * sizeof(T)));
        ++m_size;
        return reinterpret_cast<T*>(m_segments[segment].get()) + offset;
    }

    std::vector<blockmemory::Block> m_segments;
    size_t m_size = 0;
};
