#include "ProjectFile.h"
#include "TransientBlock.h"

#include "Examples.h"
#include "RecordingSink.h"
#include "StorageTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

transient::STransientSettings Chosen() {
    transient::STransientSettings s;
    s.m_nStart = 3;
    s.m_strStartLabel = "(1,2)";
    s.m_dFrom = 0.5;
    s.m_dTo = 40.0;
    s.m_dStep = 0.25;
    s.m_States = {0, 3, 7};
    s.m_Characteristics = {"L", "W"};
    return s;
}

struct SBuilt {
    CProject m_Project;
    CTestAxes m_Axes;
    SBuilt() { BuildExample(Examples()[0], m_Project, m_Axes.Axes()); }
    std::string Encoded() {
        std::string bytes;
        EXPECT_TRUE(EncodeProject(m_Project, m_Axes.Axes(), bytes));
        return bytes;
    }
};

// Without transient settings the file is exactly what it was; with them it is those bytes followed by
// the block, after the axis options' block when there is one, and the settings come back as they went.
TEST(TransientBlock, WrittenOnlyWhenUsedAndReadBack) {
    for (const bool axisOptions : {false, true}) {
        SBuilt built;
        if (axisOptions)
            built.m_Axes.m_Y.m_strTitle = "P";
        const std::string classic = built.Encoded();
        built.m_Project.m_TransientSettings = Chosen();
        const std::string with = built.Encoded();
        ASSERT_EQ(with.substr(0, classic.size()), classic);
        EXPECT_EQ(with.substr(classic.size(), 6), std::string("QVTR\x01\x00", 6));

        CProject loaded;
        CTestAxes axes;
        CRecordingSink sink;
        ASSERT_TRUE(DecodeProject(loaded, with, axes.Axes(), "a.qvl"));
        EXPECT_EQ(loaded.m_TransientSettings, Chosen());
        EXPECT_EQ(axes.m_Y.m_strTitle, axisOptions ? "P" : "");
        std::string again;
        ASSERT_TRUE(EncodeProject(loaded, axes.Axes(), again));
        EXPECT_EQ(again, with);
        // The classic file brings the defaults back.
        ASSERT_TRUE(DecodeProject(loaded, classic, axes.Axes(), "a.qvl"));
        EXPECT_EQ(loaded.m_TransientSettings, transient::STransientSettings{});
        EXPECT_TRUE(sink.m_Messages.empty());
    }
}

// A block cut short, claiming more than the file holds, with fields past its length or an undefined
// time is ignored silently; a later version's longer block is read as far as this version knows it and
// written back unchanged.
TEST(TransientBlock, MalformedBlocksAreIgnoredAndLaterOnesKept) {
    SBuilt built;
    const std::string classic = built.Encoded();
    built.m_Project.m_TransientSettings = Chosen();
    const std::string block = built.Encoded().substr(classic.size());
    const auto withLength = [&](std::string b, std::uint32_t length) {
        for (int i = 0; i < 4; ++i)
            b[6 + i] = char((length >> (8 * i)) & 0xFF);
        return b;
    };
    std::vector<std::pair<std::string, std::string>> cases = {
        {"claims 4 GB", withLength(block, 0xFFFFFFFFu)},
        {"fields past its length", withLength(block, 12)},
        {"version 0", block.substr(0, 4) + std::string("\0\0", 2) + block.substr(6)},
        {"garbage first", "\x13\x37garbage" + block},
    };
    std::string undefined = block;
    const std::size_t from = 10 + 2 + 1 + 5; // the head, the state, the label "(1,2)"
    for (int i = 0; i < 8; ++i)
        undefined[from + i] = i == 6 ? '\xF8' : i == 7 ? '\x7F' : '\0'; // a NaN
    cases.emplace_back("undefined time", undefined);
    for (std::size_t cut = 1; cut < block.size(); ++cut)
        cases.emplace_back("cut at " + std::to_string(cut), block.substr(0, cut));
    for (const auto& [name, tail] : cases) {
        CProject loaded;
        CTestAxes axes;
        CRecordingSink sink;
        ASSERT_TRUE(DecodeProject(loaded, classic + tail, axes.Axes(), "a.qvl")) << name;
        EXPECT_EQ(loaded.m_TransientSettings, transient::STransientSettings{}) << name;
        EXPECT_TRUE(sink.m_Messages.empty()) << name;
        EXPECT_EQ(loaded.m_nGraphCount, 2) << name;
    }

    std::string later = withLength(block, std::uint32_t(block.size() - 10 + 5)) + "extra";
    later[4] = 2;
    CProject loaded;
    CTestAxes axes;
    ASSERT_TRUE(DecodeProject(loaded, classic + later, axes.Axes(), "a.qvl"));
    transient::STransientSettings known = loaded.m_TransientSettings;
    known.m_strLaterBlock.clear();
    known.m_strLaterFields.clear();
    EXPECT_EQ(known, Chosen());
    std::string again;
    ASSERT_TRUE(EncodeProject(loaded, axes.Axes(), again));
    EXPECT_EQ(again, classic + later);
    // Once the user changes the settings, this version's block replaces it.
    loaded.m_TransientSettings.m_dStep = 1.0;
    ASSERT_TRUE(EncodeProject(loaded, axes.Axes(), again));
    EXPECT_EQ(again.substr(classic.size(), 6), std::string("QVTR\x01\x00", 6));
}

} // namespace
