#include <gtest/gtest.h>

#include <cstdint>

#include "engine/services/RandomSource.hpp"

namespace {

// Every bit must take both values over 64 draws (a stuck bit fails with odds of 2^-64 or less).
TEST(OsRandomSourceTest, EveryBitVaries) {
    engine::OsRandomSource random;
    std::uint32_t anySet = 0;
    std::uint32_t allSet = 0xffffffffu;
    for (int i = 0; i < 64; ++i) {
        std::uint32_t v = random.next32();
        anySet |= v;
        allSet &= v;
    }
    EXPECT_EQ(anySet, 0xffffffffu);
    EXPECT_EQ(allSet, 0u);
}

}  // namespace
