/*
 * Checks the archive stream byte by byte in both directions, first over a string in memory and
 * then over a file. A typical test writes through one stream, compares the raw bytes, then reads
 * them back through a second stream in the order of writing, because the data carries no type
 * marks. Reading past the end, impossible counts and use in the wrong direction must each raise
 * CArchiveError, and where the kind of failure matters m_Kind is compared too.
 */
#include "ArchiveStream.h"
#include "StorageTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned char because a plain char may be signed; 0xAB would then give
    // a negative index in the digit table.
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(ArchiveStream, PrimitivesAreLittleEndian) {
    std::string bytes;
    CArchiveStream out(bytes);
    out.WriteByte(0xAB);
    out.WriteWord(0x1234);
    out.WriteShort(-2);
    out.WriteDword(0xDEADBEEF);
    out.WriteLong(-1);
    out.WriteFloat(1.0f);
    out.WriteDouble(-5.0);
    EXPECT_EQ(Hex(bytes), "AB 34 12 FE FF EF BE AD DE FF FF FF FF 00 00 80 3F 00 00 00 00 00 00 14 C0");

    CArchiveStream in{std::string_view(bytes)};
    EXPECT_EQ(in.ReadByte(), 0xAB);
    EXPECT_EQ(in.ReadWord(), 0x1234);
    EXPECT_EQ(in.ReadShort(), -2);
    EXPECT_EQ(in.ReadDword(), 0xDEADBEEFu);
    EXPECT_EQ(in.ReadLong(), -1);
    EXPECT_EQ(in.ReadFloat(), 1.0f);
    EXPECT_EQ(in.ReadDouble(), -5.0);
    EXPECT_EQ(in.Remaining(), 0u);
    try {
        in.ReadByte();
        FAIL() << "read past the end";
    } catch (const CArchiveError& error) {
        EXPECT_EQ(error.m_Kind, EArchiveFailure::EndOfFile);
    }
}

TEST(ArchiveStream, StringPrefixForms) {
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    // The cases sit on both sides of each change of form: one byte up to 254, FF and a word up to
    // 65533, FF FF FF and a dword from 65534. For example 70000 is 0x11170, hence 70 11 01 00.
    const Case cases[] = {
        {0, "00"},
        {1, "01"},
        {254, "FE"},
        {255, "FF FF 00"},
        {65533, "FF FD FF"},
        {65534, "FF FF FF FE FF 00 00"},
        {70000, "FF FF FF 70 11 01 00"},
    };
    for (const Case& c : cases) {
        const std::string text(c.length, 'x');
        std::string bytes;
        CArchiveStream out(bytes);
        out.WriteString(text);
        // Each byte takes two digits and all but the first a space, so "FF FF 00" has 8 characters
        // and (8 + 1) / 3 = 3 bytes.
        const std::size_t prefixBytes = (c.prefix.size() + 1) / 3;
        ASSERT_EQ(bytes.size(), prefixBytes + c.length) << c.length;
        EXPECT_EQ(Hex(bytes.substr(0, prefixBytes)), c.prefix) << c.length;
        CArchiveStream in{std::string_view(bytes)};
        EXPECT_EQ(in.ReadString(), text) << c.length;
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(ArchiveStream, CountsAreCheckedBeforeAnythingIsAllocated) {
    // A string that claims 4 GB, and arrays that claim more than is there, fail at once.
    const std::string hugeString("\xFF\xFF\xFF\xFF\xFF\xFF\xFF" "abc", 10);
    CArchiveStream in{std::string_view(hugeString)};
    EXPECT_THROW(in.ReadString(), CArchiveError);

    const std::string eight(8, '\0');
    CArchiveStream floats{std::string_view(eight)};
    std::vector<float> values;
    EXPECT_THROW(floats.ReadFloats(values, std::size_t(1) << 40), CArchiveError);
    EXPECT_TRUE(values.empty());
    // Three items of 4 bytes need 12 and 8 are left, while two need exactly 8. That the second
    // call passes also shows that the failed read above consumed nothing.
    EXPECT_THROW(floats.Require(3, 4), CArchiveError);
    EXPECT_NO_THROW(floats.Require(2, 4));
    // Multiplied in 64 bits, these two operands wrap to 1, which would seem to fit into the 8
    // bytes.
    EXPECT_THROW(floats.Require(~std::uint64_t(0), ~std::uint64_t(0)), CArchiveError); // no overflow
}

TEST(ArchiveStream, WrongDirectionIsAFailureOfItsKind) {
    std::string bytes;
    CArchiveStream out(bytes);
    try {
        out.ReadByte();
        FAIL();
    } catch (const CArchiveError& error) {
        EXPECT_EQ(error.m_Kind, EArchiveFailure::WriteOnly);
    }
    CArchiveStream in{std::string_view(bytes)};
    try {
        in.WriteByte(1);
        FAIL();
    } catch (const CArchiveError& error) {
        EXPECT_EQ(error.m_Kind, EArchiveFailure::ReadOnly);
    }
}

TEST(ArchiveStream, FileStreamsCrossTheirBuffers) {
    // Large enough that both directions go through several buffer fills.
    CTempDir dir;
    const auto path = dir / "data.bin";
    std::vector<float> values(100000);
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = static_cast<float>(k) * 0.5f;
    const std::string text(70001, 'q');
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        CArchiveStream out(file);
        out.WriteByte(7);
        out.WriteFloats(values.data(), values.size());
        out.WriteString(text);
        out.WriteWord(0xBEEF);
        // The stream object outlives fclose in this block, so what it still buffers has to reach
        // the file here.
        EXPECT_TRUE(out.Flush());
        std::fclose(file);
    }
    const auto size = std::filesystem::file_size(path);
    // The 7 is the long string prefix, since 70001 is above 65533; the floats take 4 bytes each
    // and have no count in front.
    EXPECT_EQ(size, 1 + 400000 + 7 + 70001 + 2u);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    CArchiveStream in(file, size);
    EXPECT_EQ(in.ReadByte(), 7);
    std::vector<float> back;
    in.ReadFloats(back, values.size());
    EXPECT_EQ(back, values);
    EXPECT_EQ(in.ReadString(), text);
    EXPECT_EQ(in.ReadWord(), 0xBEEF);
    EXPECT_THROW(in.ReadByte(), CArchiveError);
    std::fclose(file);
}

} // namespace
