// Large buffers come as runs of whole huge pages (Linux), small ones from operator new; either
// way a vector keeps its content as it grows from one to the other.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

#include "shell/large_memory.h"

using namespace torvane;

TEST(LargeMemory, VectorsGrowFromSmallBlocksIntoHugePageRuns)
{
    LargeVector<std::uint64_t> values;
    for (std::uint64_t i = 0; i < 1'000'000; ++i) // 8 MB
        values.push_back(i);
    EXPECT_EQ(std::accumulate(values.begin(), values.end(), std::uint64_t{0}), 999'999ull * 1'000'000ull / 2);
#if defined(__linux__)
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % largeBlockBytes, 0u)
        << "a large block starts on a huge page";
#endif
    values.resize(10);
    values.shrink_to_fit();
    EXPECT_EQ(values.back(), 9u);

    EXPECT_THROW(LargeBlockAllocator<std::uint64_t>{}.allocate(static_cast<std::size_t>(-1) / 4),
                 std::bad_array_new_length);
}
