// A block after the graphs written by a later version survives a load and a save unchanged as long as
// the work still holds what it says; a block of this version, or a changed work, is written afresh.
#include "ProjectFile.h"

#include "ArchiveStream.h"
#include "Examples.h"
#include "RecordingSink.h"
#include "Serialize.h"
#include "StorageTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// The example's file with its axis options, cut into what precedes the block and the block itself.
struct CWithBlock {
    std::string m_Classic, m_Block;
    CWithBlock() {
        CProject project;
        CTestAxes axes;
        BuildExample(Examples()[0], project, axes.Axes());
        EXPECT_TRUE(EncodeProject(project, axes.Axes(), m_Classic));
        axes.m_Y.m_strTitle = "P";
        std::string withBlock;
        EXPECT_TRUE(EncodeProject(project, axes.Axes(), withBlock));
        m_Block = withBlock.substr(m_Classic.size());
    }
};

// The block as version 2 would write it: the same fields and more after them, within its length.
std::string LaterVersion(const std::string& block, const std::string& extra) {
    std::string later = block.substr(0, 4);
    CArchiveStream out(later);
    out.WriteWord(2);
    out.WriteDword(static_cast<std::uint32_t>(block.size() - 10 + extra.size()));
    return later + block.substr(10) + extra;
}

} // namespace

TEST(TrailingBlocks, ALaterVersionsBlockIsWrittenBackUnchanged) {
    const CWithBlock file;
    const std::string later = LaterVersion(file.m_Block, std::string("\x05more!\0\1", 8));
    // Followed by a block of a tag this program does not know, which is passed over.
    const std::string unknown("QVZZ\x01\x00\x02\x00\x00\x00" "ab", 12);
    for (const std::string& tail : {later, later + unknown}) {
        CProject loaded;
        CTestAxes axes;
        CRecordingSink sink;
        ASSERT_TRUE(DecodeProject(loaded, file.m_Classic + tail, axes.Axes(), "a.qvl"));
        EXPECT_TRUE(sink.m_Messages.empty());
        EXPECT_EQ(axes.m_Y.m_strTitle, "P");
        std::string saved;
        ASSERT_TRUE(EncodeProject(loaded, axes.Axes(), saved));
        EXPECT_EQ(saved, file.m_Classic + later);

        // The work changes what the block holds: this version's block, with the new contents.
        axes.m_Y.m_strTitle = "Q";
        ASSERT_TRUE(EncodeProject(loaded, axes.Axes(), saved));
        EXPECT_EQ(saved.substr(file.m_Classic.size(), 6), std::string("QVAX\x01\x00", 6));
        axes.m_Y.m_strTitle = "P";
        ASSERT_TRUE(EncodeProject(loaded, axes.Axes(), saved));
        EXPECT_EQ(saved, file.m_Classic + later) << "the same contents again: the kept bytes";
    }
    // A new work forgets the kept block.
    CProject loaded;
    CTestAxes axes;
    ASSERT_TRUE(DecodeProject(loaded, file.m_Classic + later, axes.Axes(), "a.qvl"));
    loaded.Reset();
    EXPECT_TRUE(loaded.m_KeptBlocks.empty());
}

// A rule work's text block of a later version comes back unchanged too, after the axis options.
TEST(TrailingBlocks, ALaterVersionsRuleTextIsWrittenBackUnchanged) {
    std::ifstream in(QUANVEL_EXAMPLES "/rules/tandem.qvl", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = bytes.rfind("QVRL");
    ASSERT_NE(at, std::string::npos);
    const std::string later = LaterVersion(bytes.substr(at), "\x03new");
    const std::string file = bytes.substr(0, at) + later;
    CProject loaded;
    CTestAxes axes;
    CRecordingSink sink;
    ASSERT_TRUE(DecodeProject(loaded, file, axes.Axes(), "tandem.qvl"));
    EXPECT_TRUE(sink.m_Messages.empty()); // the text still builds what the work holds
    EXPECT_FALSE(loaded.m_strRuleText.empty());
    std::string saved;
    ASSERT_TRUE(EncodeProject(loaded, axes.Axes(), saved));
    EXPECT_EQ(saved, file);
    loaded.m_strRuleText += "\n# edited";
    ASSERT_TRUE(EncodeProject(loaded, axes.Axes(), saved));
    EXPECT_EQ(saved.substr(at, 6), std::string("QVRL\x01\x00", 6));
}
