/*
 * Hands out blocks of bytes, from the heap below kMappedFrom and as private mappings from there
 * up, and counts the mapped bytes in an atomic total. The size stored in the deleter decides how a
 * block is given back, so it must stay the size that was allocated.
 */
#include "platform/db/BlockMemory.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace blockmemory {

namespace {

std::atomic<size_t> g_mappedBytes{0};

// A mapping of `size` bytes that starts on a multiple of `alignment`.
char* mapAligned(size_t size, size_t alignment)
{
    // Asking for one extra alignment guarantees an aligned start inside the area; the surplus is
    // then unmapped. For 4 MB aligned to 2 MB in an area starting at 1 MB, the block starts at 2
    // MB, and 1 MB goes from each end.
    void* area = ::mmap(nullptr, size + alignment, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        throw std::bad_alloc();
    auto* start = static_cast<char*>(area);
    // Rounds up with a mask, which requires the alignment to be a power of two.
    auto* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + alignment - 1) &
                                            ~(uintptr_t(alignment) - 1));
    if (aligned > start)
        ::munmap(start, static_cast<size_t>(aligned - start));
    if (const auto tail = static_cast<size_t>(start + alignment - aligned))
        ::munmap(aligned + size, tail);
    return aligned;
}

} // namespace

void Release::operator()(char* block) const
{
    if (size < kMappedFrom) {
        delete[] block;
        return;
    }
    ::munmap(block, size);
    g_mappedBytes -= size;
}

Block allocate(size_t size)
{
    // Heap bytes are uninitialised while fresh mappings read as zero, so callers cannot rely on
    // either content.
    if (size < kMappedFrom)
        return Block(new char[size], Release{size});
    char* block = nullptr;
    if (size % kHugePage == 0) {
        // Huge pages are requested before the pages are populated, since small ones would
        // otherwise already be in place. Both calls are hints whose failure leaves a usable
        // mapping.
        block = mapAligned(size, kHugePage);
        ::madvise(block, size, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
        ::madvise(block, size, MADV_POPULATE_WRITE); // an older kernel faults on first use
#endif
    } else {
        void* area = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (area == MAP_FAILED)
            throw std::bad_alloc();
        block = static_cast<char*>(area);
    }
    g_mappedBytes += size;
    return Block(block, Release{size});
}

size_t mappedBytes()
{
    return g_mappedBytes;
}

} // namespace blockmemory
