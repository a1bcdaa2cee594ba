/*
 * Pins the program's text conversions: numbers read and printed independently of the process
 * locale, cp1251 to UTF-8 and back, and escaping for markup. Apart from the byte round trip, the
 * tests walk tables of inputs and expected results. They share no state; the numeric locale is
 * switched by a scoped object after a first pass, so one table is checked under both locales.
 */
#include "Cp1251.h"
#include "CpLiteral.h"
#include "MarkupText.h"
#include "NumberText.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

TEST(NumberText, DecimalConversion) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"12", 12},       {"  -3.5", -3.5}, {"+.5", 0.5},    {"1e3", 1000},   {"1E-2x", 0.01}, {"2e", 2},
        {"2e+", 2},       {"12abc", 12},    {".", 0},        {"", 0},         {"abc", 0},      {"0x1A", 0},
        {"inf", 0},       {"nan", 0},       {"infinity", 0}, {"1.2.3", 1.2},  {"- 1", 0},      {"1e400", HUGE_VAL},
        {"1e-400", 0},    {"0.1", 0.1},     {"\t7", 7},
    };
    // Compared exactly, with no tolerance: 1e400 overflows to HUGE_VAL, and 0x1A stops at the x
    // and gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(DecimalToDouble(c.text), c.value) << c.text;
    // An exponent counts only with digits behind it: " -1.5e+3x" takes 8 characters, blank and
    // sign included, but "2e" just 1.
    for (const auto& [text, length] : std::initializer_list<std::pair<const char*, std::size_t>>{
             {"1e2", 3}, {" -1.5e+3x", 8}, {"2e", 1}, {"1,5", 1}, {".", 0}, {"abc", 0}, {"+.5E-1", 6}})
        EXPECT_EQ(DecimalPrefixLength(text), length) << text;
    EXPECT_EQ(DecimalToLong(" -42x"), -42);
    EXPECT_EQ(DecimalToLong("1.9"), 1);
    EXPECT_EQ(DecimalToLong("x1"), 0);
}

TEST(NumberText, IsNumberText) {
    // The cases fit one rule: text passes if it converts to a nonzero value or holds nothing but
    // zeros and points, so "00.." passes and "-0" does not.
    for (const char* yes : {"", "0", "0.0", ".", "00..", "12abc", "1e5", "-1"})
        EXPECT_TRUE(IsNumberText(yes)) << yes;
    for (const char* no : {"-0", " 0", "abc", "0x", "la", "\xC0\xC1"})
        EXPECT_FALSE(IsNumberText(no)) << no;
    float v = -1.0f;
    ASSERT_TRUE(IsNumberText("0.1", &v));
    EXPECT_EQ(v, 0.1f);
    ASSERT_TRUE(IsNumberText("", &v));
    EXPECT_EQ(v, 0.0f);
}

TEST(Cp1251, RoundTripsEveryByte) {
    std::string all;
    // The zero byte is left out. 0x98, which cp1251 leaves unassigned, is in the range and has to
    // survive the round trip too.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
    EXPECT_EQ(Cp1251ToUtf8("\xC0\xFF\xA8\xB8\xB9"), "АяЁё№");
    // A character outside cp1251 becomes one question mark, not one per UTF-8 byte: six bytes here
    // give two.
    EXPECT_EQ(Utf8ToCp1251("Привет, 世界"), "\xCF\xF0\xE8\xE2\xE5\xF2, ??");
    EXPECT_EQ(Utf8ToCp1251("\xC3"), "?"); // a cut sequence
    EXPECT_EQ(std::string(CP("Ошибка №1")), Utf8ToCp1251("Ошибка №1"));
}

TEST(NumberText, FixedTextIsPrintfInTheCLocale) {
    const struct {
        double value;
        int decimals;
        std::size_t width;
        const char* text;
    } cases[] = {{0.75, 4, 6, "0.7500"}, {12.5, 4, 6, "12.5000"}, {-0.5, 4, 6, "-0.5000"}, {0.00004, 4, 0, "0.0000"},
                 {0.5, 6, 0, "0.500000"}, {2.5, 0, 0, "2"},   {1e20, 2, 0, "100000000000000000000.00"},
                 {-3.4e38, 0, 0, "-339999999999999996123846586046231871488"}, {0.1, 4, 9, "   0.1000"}};
    // This pass has to precede the locale switch below, since snprintf follows the process locale
    // and would then print a comma.
    for (const auto& c : cases) {
        char printed[512];
        std::snprintf(printed, sizeof printed, "%*.*f", int(c.width), c.decimals, c.value);
        EXPECT_EQ(FixedText(c.value, c.decimals, c.width), printed) << c.text;
        EXPECT_EQ(FixedText(c.value, c.decimals, c.width), c.text);
    }
    // A Russian desktop gives printf a decimal comma; the program's number texts keep the point.
    CRussianNumericLocale russian;
    for (const auto& c : cases)
        EXPECT_EQ(FixedText(c.value, c.decimals, c.width), c.text);
    EXPECT_EQ(DecimalToDouble("1.5"), 1.5);
}

TEST(NumberText, DecimalCommaReadAsThePoint) {
    // Only a comma that comes before any point is replaced, and only once: "1,5,3" becomes
    // "1.5,3", which then stays as it is.
    const struct {
        const char* typed;
        const char* text;
    } cases[] = {{"1,5", "1.5"}, {",5", ".5"}, {"1.5", "1.5"}, {"1,5,3", "1.5,3"}, {"1.5,3", "1.5,3"},
                 {"la", "la"},   {"", ""},     {"-2,5e3", "-2.5e3"}};
    for (const auto& c : cases)
        EXPECT_EQ(WithDecimalPoint(c.typed), c.text) << c.typed;
}

// What the report's page and the diagram's SVG copy from a work cannot start markup or end an attribute;
// every other byte, cp1251 letters included, stays as it was.
TEST(MarkupText, EscapesTheMarkupCharactersOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"la*2", "la*2"},
        {"<script>", "&lt;script&gt;"},
        {"a & \"b\"", "a &amp; &quot;b&quot;"},
        {"&amp;", "&amp;amp;"},
        {"\xC8\xE2\xE0\xED\xEE\xE2 'x'", "\xC8\xE2\xE0\xED\xEE\xE2 'x'"},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(markup::Escaped(text), escaped) << text;
        std::string out = "x";
        markup::AppendEscaped(out, text);
        EXPECT_EQ(out, "x" + escaped);
    }
}
