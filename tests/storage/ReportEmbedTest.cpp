// What a page that takes its pictures in may read: only bounded pictures that are regular files of the
// chosen folder itself and are what their names say, never a link out of it, a FIFO or a huge file.
#include "ReportPage.h"

#include "Project.h"
#include "StorageTestUtil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
const std::string kJpeg("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);

// A file of `size` bytes that holds `head` and then a hole, taking no room on the disk.
void MakeSparse(const fs::path& path, const std::string& head, std::uintmax_t size) {
    WriteBytes(path, head);
    fs::resize_file(path, size);
}

CReportSections GraphsOnly() {
    CReportSections sections;
    sections.m_bGraphs = true;
    return sections;
}

std::size_t Count(const std::string& page, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = page.find(part); at != std::string::npos; at = page.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

// A link (to the system's password file, or to a real picture outside), a FIFO, a file whose bytes are
// another format than its name says, and a picture over the bound all stay links; the one genuine
// picture is taken in.
TEST(ReportEmbed, TakesOnlyGenuinePicturesOfTheFolderItself) {
    CTempDir dir;
    const fs::path folder = dir / "pictures";
    fs::create_directory(folder);
    WriteBytes(dir / "outside.png", kPng + "outside");
    WriteBytes(folder / "good.png", kPng + "good");
    fs::create_symlink("/etc/passwd", folder / "passwd.png");
    fs::create_symlink(dir / "outside.png", folder / "link.png");
    ASSERT_EQ(mkfifo((folder / "fifo.png").c_str(), 0644), 0);
    WriteBytes(folder / "jpeg-named.png", kJpeg + "jpeg");
    WriteBytes(folder / "text.gif", "root:x:0:0:root:/root:/bin/bash\n");
    MakeSparse(folder / "huge.png", kPng, kMaxEmbeddedPicture + 1);

    CProject project;
    const CFilePictureSource source;
    const std::string page = BuildReportPage(project, GraphsOnly(), folder.string(), &source);
    EXPECT_EQ(Count(page, "data:"), 1u) << page.substr(0, 2000);
    EXPECT_EQ(page.find("root:"), std::string::npos);
    for (const char* linked :
         {"passwd.png", "link.png", "fifo.png", "jpeg-named.png", "text.gif", "huge.png"})
        EXPECT_NE(page.find(folder.string() + "/" + linked + "\""), std::string::npos) << linked;
    EXPECT_EQ(page.find(folder.string() + "/good.png\""), std::string::npos);
    EXPECT_EQ(page.find("cm9vdDp4"), std::string::npos); // "root:x" in base64
}

// Pictures of 31 MB each, nine of them: the page takes in no more than its total bound and links the
// rest, and writing it to a file holds one picture at a time (checked under a cap on the address space
// that the whole page in memory would exceed).
TEST(ReportEmbed, APageTakesInABoundedTotalAndIsWrittenAsItGoes) {
#if defined(QUANVEL_TEST_ASAN)
    GTEST_SKIP() << "the address space cannot be capped under the address sanitizer";
#else
    CTempDir dir;
    const fs::path folder = dir / "pictures";
    fs::create_directory(folder);
    const std::uintmax_t each = std::uintmax_t{31} << 20;
    for (int k = 0; k < 9; ++k)
        MakeSparse(folder / ("g" + std::to_string(k) + ".png"), kPng, each);
    const fs::path out = dir / "report.html";

    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Room for a picture, its base64 and the stream's buffers, far from the 330 MB of the whole page.
        rlimit cap{};
        getrlimit(RLIMIT_AS, &cap);
        std::string probe;
        const std::uintmax_t used = [] {
            std::ifstream status("/proc/self/statm");
            std::uintmax_t pages = 0;
            status >> pages;
            return pages * std::uintmax_t(sysconf(_SC_PAGESIZE));
        }();
        cap.rlim_cur = rlim_t(used + (std::uintmax_t{200} << 20));
        if (setrlimit(RLIMIT_AS, &cap) != 0)
            _exit(3);
        CProject project;
        const CFilePictureSource source;
        std::error_code error;
        const bool written = WriteReport(project, GraphsOnly(), folder.string(), out, &error, &source);
        _exit(written ? 0 : (error.value() == ENOMEM ? 1 : 2));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    ASSERT_EQ(WEXITSTATUS(status), 0) << "1: out of memory, 2: another failure";

    const std::uintmax_t size = fs::file_size(out);
    EXPECT_LE(size, kMaxEmbeddedPerPage / 3 * 4 + (std::uintmax_t{1} << 20));
    const std::string page = ReadBytes(out);
    EXPECT_EQ(Count(page, "data:image/png;base64,"), std::size_t(kMaxEmbeddedPerPage / each));
    EXPECT_EQ(Count(page, "<IMG SRC=\"" + folder.string() + "/"),
              9 - std::size_t(kMaxEmbeddedPerPage / each));
#endif
}
