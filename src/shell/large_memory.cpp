/*
 * Serves the large-block memory of large_memory.h. On Linux, allocateLarge gives blocks of
 * largeBlockBytes and more from aligned_alloc, rounded up to whole huge pages and advised as such;
 * every other block comes from operator new. deallocateLarge must get the allocation's size, so
 * that large() chooses the matching free or operator delete.
 */
#include "shell/large_memory.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace torvane {

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;
static_assert(largeBlockBytes % hugePage == 0);

// Whether a block of this size is a run of huge pages (else it came from operator new).
bool large(std::size_t bytes) noexcept
{
#if defined(__linux__)
    return bytes >= largeBlockBytes;
#else
    static_cast<void>(bytes);
    return false;
#endif
}

} // namespace

void adviseHugePages([[maybe_unused]] const void* begin, [[maybe_unused]] std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Rounds the start up and the end down to huge-page boundaries, e.g. begin 0x1FF000 with
    // 0x401000 bytes gives 0x200000 to 0x600000.
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + hugePage - 1) & ~(hugePage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(hugePage - 1);
    if (to > from)
        static_cast<void>(::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE));
#endif
}

void populatePages([[maybe_unused]] void* begin, [[maybe_unused]] std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t smallPage = 4096;
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + smallPage - 1) & ~(smallPage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(smallPage - 1);
    if (to > from)
        static_cast<void>(::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE));
#endif
}

void* allocateLarge(std::size_t bytes)
{
    if (!large(bytes))
        return ::operator new(bytes);
#if defined(__linux__)
    // Keeps the rounding below from wrapping past the largest size_t.
    if (bytes > static_cast<std::size_t>(-1) - hugePage)
        throw std::bad_alloc();
    // Rounds up to whole huge pages, as aligned_alloc needs a multiple of the alignment: 3 MiB
    // becomes 4 MiB.
    const std::size_t rounded = (bytes + hugePage - 1) & ~(hugePage - 1);
    void* block = std::aligned_alloc(hugePage, rounded);
    if (block == nullptr)
        throw std::bad_alloc();
    adviseHugePages(block, rounded);
    return block;
#else
    return ::operator new(bytes);
#endif
}

void deallocateLarge(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
#if defined(__linux__)
    if (large(bytes)) {
        std::free(block);
        return;
    }
#endif
    ::operator delete(block);
}

} // namespace torvane
