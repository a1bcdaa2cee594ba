/*
 * Holds the entry windows' text helpers to outside references: the two number formatters to
 * snprintf's output, FillIn to literal strings. The last test follows a global flag through the
 * life of one guard object, so no other guard may be alive when it starts.
 */
#include "entry/EntryLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The longest text needed here is -3.4e38f: a sign, 39 digits, the point and 4 decimals, 45
// characters in all.
std::string Printf(const char* format, float value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, static_cast<double>(value));
    return buffer;
}

} // namespace

// The fast formatter must give printf's bytes, including its rounding of ties and of values that
// only look like ties in binary.
TEST(EntryLogic, FormatsMatchPrintf) {
    // Just below 1000000 floats lie 0.0625 apart, so the last literal becomes 1000000 exactly.
    const float values[] = {0.0f,
                            -0.0f,
                            1.5f,
                            0.125f,
                            2.0f,
                            0.00005f,
                            0.00015f,
                            0.99995f,
                            1.00005f,
                            -0.00004f,
                            -3.25f,
                            12345.678f,
                            1e-10f,
                            3.4e38f,
                            -3.4e38f,
                            0.1f,
                            2.0f / 3,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::denorm_min(),
                            999999.99995f};
    for (float v : values) {
        EXPECT_EQ(FormatValue(v), Printf("%6.4f", v)) << v;
        EXPECT_EQ(FormatResult(v), Printf("%.4f", v)) << v;
    }
    // Steps of half the last printed digit, from -1 to 1: every odd i lands close to a rounding
    // tie.
    for (int i = -20000; i <= 20000; ++i) {
        const float v = static_cast<float>(i) * 0.00005f;
        ASSERT_EQ(FormatValue(v), Printf("%6.4f", v)) << v;
    }
    EXPECT_EQ(FormatValue(1.5f), "1.5000");
    EXPECT_EQ(FormatResult(0.125f), "0.1250");
}

TEST(EntryLogic, FillInReplacesDirectivesInOrder) {
    EXPECT_EQ(FillIn("[%u;%u]", 3u, 14u), "[3;14]");
    // The explicit lengths carry the embedded null; the inserted %s must not count as a new
    // directive.
    EXPECT_EQ(FillIn("a %s b", {std::string_view("x%sy\0z", 6)}), std::string("a x%sy\0z b", 10));
    EXPECT_EQ(FillIn("%s and %s", {"one"}), "one and ");
    EXPECT_EQ(FillIn("100%", {"x"}), "100%");
}

TEST(EntryLogic, EntryWindowFlagIsHeldWhileAWindowExists) {
    EXPECT_TRUE(g_bEntryWindowsClosed);
    {
        CEntryWindowFlag window;
        EXPECT_FALSE(g_bEntryWindowsClosed);
    }
    EXPECT_TRUE(g_bEntryWindowsClosed);
}
