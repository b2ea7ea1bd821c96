// The browser renderer's GPU failures: each kind said once, with its first details, every one
// counted.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/backends/web/GpuFaults.hpp"

namespace {

std::string readAll(std::FILE* f) {
    // The same stream was just written to, and C requires a reposition before switching to
    // reading; this also returns to the first byte.
    std::rewind(f);
    std::string text;
    // A line over 255 characters arrives in pieces, which the appending joins again.
    char buf[256];
    while (std::fgets(buf, sizeof buf, f)) text += buf;
    return text;
}

TEST(GpuFaults, EachKindIsSaidOnceAndEveryFailureCounted) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    engine::GpuFaults faults(out);
    EXPECT_TRUE(faults.report("texture upload", "GL_OUT_OF_MEMORY for a 2048x2048 texture"));
    // Only the kind decides: different details for a known kind still return false.
    EXPECT_FALSE(faults.report("texture upload", "GL_OUT_OF_MEMORY for a 16x16 texture"));
    EXPECT_TRUE(faults.report("vertex shader", "0:3: syntax error"));
    // With empty details the expected line drops the colon too.
    EXPECT_TRUE(faults.report("shader program link", ""));
    EXPECT_FALSE(faults.report("vertex shader", "again"));
    // Three reports printed plus two silent repeats.
    EXPECT_EQ(faults.count(), 5);
    EXPECT_EQ(readAll(out),
              "brackenwade: texture upload failed: GL_OUT_OF_MEMORY for a 2048x2048 texture (said once)\n"
              "brackenwade: vertex shader failed: 0:3: syntax error (said once)\n"
              "brackenwade: shader program link failed (said once)\n");
    std::fclose(out);
}

}  // namespace
