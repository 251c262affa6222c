// Memory for large buffers. On this kind of system the first touch of every fresh small page
// costs a fault, and a command that fills tens of megabytes (a document's records, a scan's
// grid, the buckets of a spatial grid) spends much of its time in them. Blocks of a few
// megabytes and more are therefore asked for aligned to, and backed by, huge pages where the
// system offers them (Linux); elsewhere, and for smaller blocks, they come from operator new.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace torvane {

// Asks the system to back the whole huge pages inside [begin, begin + bytes) with huge pages.
// Only advice: when the system declines, the memory works as it is.
void adviseHugePages(const void* begin, std::size_t bytes) noexcept;

// Faults in the whole pages inside [begin, begin + bytes) with one call, for memory about to be
// written through: the first writes would otherwise fault them in one by one, each fault a trip
// through the system far dearer than its share of the call. Only a request (Linux 5.14 on):
// when the system declines, the writes fault the pages in as usual.
void populatePages(void* begin, std::size_t bytes) noexcept;

// From this size on, a block is a run of whole huge pages.
inline constexpr std::size_t largeBlockBytes = std::size_t{2} << 20;

// Throws std::bad_alloc. Give the block back with the same size.
void* allocateLarge(std::size_t bytes);
void deallocateLarge(void* block, std::size_t bytes) noexcept;

template <class T> struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() noexcept = default;
    template <class U> LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(allocateLarge(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { deallocateLarge(block, count * sizeof(T)); }

    template <class U> bool operator==(const LargeBlockAllocator<U>&) const noexcept { return true; }
};

template <class T> using LargeVector = std::vector<T, LargeBlockAllocator<T>>;

} // namespace torvane
