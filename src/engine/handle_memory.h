// Handles are made and dropped for every member read and object fetched, millions in a scan of
// a large project: their memory comes from a per-thread free list of small blocks instead of the
// heap.
#pragma once

#include <cstddef>

namespace torvane::engine {

void* takeHandleMemory(std::size_t size);
void giveHandleMemory(void* block, std::size_t size) noexcept;

// Handle classes take their memory from the free list.
struct PooledHandle {
    static void* operator new(std::size_t size) { return takeHandleMemory(size); }
    static void operator delete(void* block, std::size_t size) noexcept { giveHandleMemory(block, size); }
};

} // namespace torvane::engine
