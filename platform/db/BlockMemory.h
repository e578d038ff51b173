#pragma once

#include <cstddef>
#include <memory>

// Memory for the rows a dataset holds. Small blocks come from the heap; large ones are mappings
// of their own with their pages present (one request instead of a fault for every page), and a
// block of a multiple of 2 MB starts on a 2 MB boundary, where the kernel may back it with huge
// pages: clearing one costs a fraction of clearing 512 small ones.
namespace blockmemory {

constexpr size_t kHugePage = 2 * 1024 * 1024;
constexpr size_t kMappedFrom = 256 * 1024;

struct Release
{
    size_t size;
    void operator()(char* block) const;
};
using Block = std::unique_ptr<char, Release>;

Block allocate(size_t size); // raises std::bad_alloc
// Bytes mapped by every block of the process (outside the heap's figures).
size_t mappedBytes();

} // namespace blockmemory
