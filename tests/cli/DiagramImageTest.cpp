/*
 * Draws shaded chains through the diagram command and checks that the file's first bytes match the
 * format named by its extension, then draws part of a large chain as PNG.
 */
#include "CliTestUtil.h"
#include "DiagramWorks.h"

#include <fstream>
#include <iterator>

namespace {

std::string Head(const std::filesystem::path& path, std::size_t bytes) {
    std::ifstream in(path, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), std::streamsize(bytes));
    // Cutting to the count actually read keeps zero padding out of the comparison when the file is
    // short or missing.
    head.resize(std::size_t(in.gcount()));
    return head;
}

TEST(DiagramCommand, DrawsIntoTheFormatItsExtensionNames) {
    CTempDir dir;
    const std::string work = SaveMm1k(dir, 3);
    const struct {
        const char* m_Name;
        // The upper-case PDF extension checks that letter case does not matter.
        const char* m_Start;
    } cases[] = {{"g.png", "\x89PNG"}, {"g.PDF", "%PDF"}, {"g.svg", "<?xml"}};
    for (const auto& c : cases) {
        const CResult result = RunArgs({"diagram", work, "-o", (dir / c.m_Name).string(), "--shade"});
        EXPECT_EQ(result.m_nStatus, kExitOk) << c.m_Name << result.m_Err;
        EXPECT_EQ(Head(dir / c.m_Name, std::string(c.m_Start).size()), c.m_Start) << c.m_Name;
    }
    const CResult large =
        RunArgs({"diagram", SaveLargeChain(dir), "-o", (dir / "l.png").string(), "--around", "5"});
    EXPECT_EQ(large.m_nStatus, kExitOk) << large.m_Err;
}

} // namespace
