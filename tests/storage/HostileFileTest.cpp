// Files whose counts and string lengths claim far more than they hold, loaded in a child process whose
// address space is capped a little above what it already uses: each must fail with its usual messages
// (a multi-gigabyte allocation would fail with the out-of-memory report instead, or kill the child),
// and a genuine file of the largest model must still load under the same cap.
#include "ProjectFile.h"

#include "ArchiveStream.h"
#include "RecordingSink.h"
#include "StorageTestUtil.h"
#include "StorageTexts.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

using EKind = IMessageSink::EKind;
using Messages = std::vector<std::pair<EKind, std::string>>;

// The header of a file with the given counts; the texts are empty but for the date.
std::string Header(std::uint16_t chars, std::uint16_t graphs, std::uint16_t settings, std::uint16_t steps,
                   bool charsComputed, bool varDone) {
    // The stream appends to the string it was given, so the order of the writes is the file
    // layout. The first word, the dword and two one-byte empty strings take 2 + 4 + 1 + 1 = 8
    // bytes, which puts the date at offset 8; the cases that cut a header at 7 or 8 bytes depend
    // on this.
    std::string bytes;
    CArchiveStream ar(bytes);
    ar.WriteWord(chars);
    ar.WriteDword(1);
    ar.WriteString("");
    ar.WriteString("");
    ar.WriteString("01.02.2024");
    ar.WriteString("");
    ar.WriteWord(graphs);
    ar.WriteDword(1);
    ar.WriteDword(charsComputed ? 1 : 0);
    ar.WriteDword(1);
    ar.WriteWord(settings);
    ar.WriteWord(steps);
    ar.WriteDword(varDone ? 1 : 0);
    ar.WriteDword(0);
    ar.WriteDword(2000);
    return bytes;
}

// Counts of zero and no sweep, so whatever is appended next is read as the model section.
std::string Plain() {
    return Header(0, 0, 0, 5, false, false);
}

// A model of two states and no elements.
std::string SmallModel() {
    // The model takes 2 + 2 bytes of counts, three 2 x 2 tables of 16 bytes, one float per state
    // and four dwords: 76 bytes. It is complete, so a case that puts it after a hostile header
    // fails in the section behind it and not here.
    std::string bytes;
    CArchiveStream ar(bytes);
    ar.WriteWord(0);
    ar.WriteWord(2);
    const float rates[] = {0.0f, 1.0f, 1.0f, 0.0f};
    const std::int32_t ties[] = {-1, -1, -1, -1};
    const float coefficients[] = {1.0f, 1.0f, 1.0f, 1.0f};
    ar.WriteFloats(rates, 4);
    ar.WriteLongs(ties, 4);
    ar.WriteFloats(coefficients, 4);
    ar.WriteFloat(0.5f);
    ar.WriteFloat(0.5f);
    for (int k = 0; k < 4; ++k)
        ar.WriteDword(1);
    return bytes;
}

// A string prefix that claims 4 GB - 1 bytes.
const std::string kHugeString("\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 7);

// Works on a copy, replacing the first %s with the file name and the next one with the cause. The
// pattern must hold both marks, since replacing at npos throws, and the file name must not contain
// %s itself, or the second search would stop inside it.
std::string Fill(std::string_view pattern, const std::string& file) {
    std::string text(pattern);
    text.replace(text.find("%s"), 2, file);
    text.replace(text.find("%s"), 2, std::string(texts::kCauseEndOfFile));
    return text;
}

// One hostile file: its label for reports, its whole contents, and the messages expected in the
// order they are shown.
struct CCase {
    std::string m_Name;
    std::string m_Bytes;
    Messages m_Expected;
};

// The file name must be the one the cases are later written to, because the characteristic and
// graph reports quote it. Where the data runs out decides the messages: header, sweep settings or
// sweep table give the read error alone, the model section adds the open error, and a
// characteristic or graph gives its own report before the open error.
std::vector<CCase> HostileCases(const std::string& file) {
    const std::pair<EKind, std::string> eof{EKind::Error, std::string(texts::kFileReadErrorPrefix) +
                                                              std::string(texts::kCauseEndOfFile)};
    const std::pair<EKind, std::string> open{EKind::Error, std::string(texts::kFileOpenError)};
    const std::pair<EKind, std::string> charReport{EKind::Exclamation,
                                                   Fill(texts::kReadCharacteristicFailed, file)};
    const std::pair<EKind, std::string> graphReport{EKind::Exclamation, Fill(texts::kReadGraphFailed, file)};

    // One element is claimed and its name starts with the huge length; the two letters after it
    // are all the text there is before the padding.
    std::string hugeName;
    {
        CArchiveStream ar(hugeName);
        ar.WriteWord(1);
    }
    hugeName += kHugeString + "la";

    // 2000 states need 2000 x 2000 x 4 = 16,000,000 bytes for each of three matrices, while the
    // case supplies 100 bytes.
    std::string bigModel;
    {
        CArchiveStream ar(bigModel);
        ar.WriteWord(0);
        ar.WriteWord(2000);
    }

    // Sizes are chosen so the claim outruns the data. Thirteen zero bytes are exactly one element
    // with an empty name (1 + 4 + 4 + 4), leaving 65534 without data. The larger sweep table has
    // 60000 characteristics plus 2 states as rows: 60002 x 65535 is 3,932,231,070 floats, whose
    // size in bytes no longer fits in 32 bits. Seven zero bytes before the graph name stand for
    // the dword, word and byte that precede it.
    return {
        {"65535 elements", Plain() + std::string("\xFF\xFF", 2) + std::string(13, '\0'), {eof, open}},
        {"an element name of 4 GB", Plain() + hugeName + std::string(64, '\0'), {eof, open}},
        {"2000 states in a tiny file", Plain() + bigModel + std::string(100, '\0'), {eof, open}},
        {"a date of 4 GB", Plain().substr(0, 8) + kHugeString + "01.02.2024", {eof}},
        {"a surname of 4 GB", Plain().substr(0, 7) + kHugeString + std::string(64, 'x'), {eof}},
        {"65535 sweep settings",
         Header(0, 0, 65535, 5, false, false) + SmallModel() + std::string(200, '\0'),
         {eof}},
        {"a sweep table of 2 x 65535",
         Header(0, 0, 0, 65535, false, true) + SmallModel() + std::string(400, '\0'),
         {eof}},
        {"a sweep table of 60002 x 65535",
         Header(60000, 0, 0, 65535, true, true) + SmallModel() + std::string(4000, '\0'),
         {eof}},
        {"65535 characteristics",
         Header(65535, 0, 0, 5, false, false) + SmallModel() + DefaultAxesBytes(),
         {charReport, open}},
        {"a formula of 4 GB",
         Header(1, 0, 0, 5, false, false) + SmallModel() + kHugeString + "p0#" + DefaultAxesBytes(),
         {charReport, open}},
        {"65535 graphs",
         Header(0, 65535, 0, 5, false, false) + SmallModel() + DefaultAxesBytes() + std::string(40, '\0'),
         {graphReport, open}},
        {"a graph name of 4 GB",
         Header(0, 1, 0, 5, false, false) + SmallModel() + DefaultAxesBytes() + std::string(7, '\0') + kHugeString +
             "p0" + std::string(40, '\0'),
         {graphReport, open}},
    };
}

#if defined(__linux__) && !defined(QUANVEL_TEST_ASAN)

// How far above its present size the child may grow.
constexpr std::uint64_t kHeadroomBytes = 256ull << 20;

// The first number in statm is the total virtual size in pages, the same quantity RLIMIT_AS
// limits, so the two can be added once it is turned into bytes.
std::uint64_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// A pipe may accept only part of the text, so the rest is sent again from where it stopped. On an
// error it gives up silently; the parent then misses the closing "done" and its comparison fails.
void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// Runs in the child: a line for every case that did not fail as it should, then "done".
std::string CheckInChild(const std::vector<CCase>& cases, const std::filesystem::path& hostile,
                         const std::filesystem::path& genuine) {
    // The limit is measured here, after the fork, so it counts what the child inherited, the case
    // strings included. Test assertions made here would be recorded only in the child's memory,
    // which is why results go back as text; the early returns leave out "done" and so fail in the
    // parent.
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = AddressSpaceInUse() + kHeadroomBytes;
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return "setrlimit failed\n";
    // The cap must be in force, or the cases below prove nothing.
    void* big = mmap(nullptr, 1ull << 30, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // One gigabyte is four times the headroom of 256 MB, so this mapping can succeed only when the
    // limit is not applied.
    if (big != MAP_FAILED) {
        munmap(big, 1ull << 30);
        return "a gigabyte could still be mapped\n";
    }

    std::string report;
    CProject project;
    CTestAxes axes;
    std::string before;
    // Encoded bytes serve as the fingerprint of the project; encoding it again after each case
    // shows a change in anything that is saved.
    EncodeProject(project, axes.Axes(), before);
    for (const CCase& c : cases) {
        WriteBytes(hostile, c.m_Bytes);
        // The sink is not passed to LoadProject: it records while it exists, so it has to be built
        // before the load, and a new one for each case starts with no messages.
        CRecordingSink sink;
        if (LoadProject(project, hostile, axes.Axes()))
            report += c.m_Name + ": loaded\n";
        else if (sink.m_Messages != c.m_Expected)
            report += c.m_Name + ": " + std::to_string(sink.m_Messages.size()) + " other messages, first: " +
                      (sink.m_Messages.empty() ? std::string() : sink.m_Messages[0].second) + "\n";
        std::string after;
        EncodeProject(project, axes.Axes(), after);
        if (after != before)
            report += c.m_Name + ": the project changed\n";
    }

    // The genuine file comes last and goes into the same project, as a successful load replaces
    // the contents that the cases above compare with.
    CRecordingSink sink;
    if (!LoadProject(project, genuine, axes.Axes()) || !sink.m_Messages.empty())
        report += "the genuine file of 2000 states did not load\n";
    else if (project.GetModel().GetSize() != 2000)
        report += "the genuine file loaded with another size\n";
    return report + "done\n";
}

// The parent prepares the files and cases, forks, and reads the child's report from a pipe. The
// memory limit stays in the child, so the remaining tests of this process run without it.
TEST(HostileFile, ClaimsBeyondTheFileFailCleanlyUnderAMemoryCap) {
    CTempDir dir;
    const auto hostile = dir / "hostile.qvl";
    const auto genuine = dir / "genuine.qvl";
    const std::vector<CCase> cases = HostileCases(hostile.string());
    {
        // The scope ends the life of the large project before the fork, so the child does not
        // inherit it as a live object.
        CProject big;
        CTestAxes axes;
        ASSERT_TRUE(big.GetModel().SetSize(2000));
        ASSERT_TRUE(SaveProject(big, genuine, axes.Axes()));
    }

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        WriteAll(pipeFds[1], CheckInChild(cases, hostile, genuine));
        close(pipeFds[1]);
        // Leaves without running destructors or exit handlers, which belong to the parent: the
        // child holds copies of its objects, the temporary folder among them.
        _exit(0);
    }
    // The parent must drop its own copy of the write end, or read would not report the end of the
    // output after the child exits.
    close(pipeFds[1]);

    // Only a guard against a hang: generous, and no figure is asserted beyond finishing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::string output;
    bool hung = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            hung = true;
            kill(child, SIGKILL);
            break;
        }
        pollfd fd{pipeFds[0], POLLIN, 0};
        // A timeout or an interrupted wait goes back to the top, where the time left is worked out
        // again; the deadline check there ends the loop.
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    // Waits only after the pipe has been drained or the child killed. Waiting first could block
    // both sides if the report filled the pipe.
    waitpid(child, &status, 0);
    EXPECT_FALSE(hung) << "the child did not finish; its output so far:\n" << output;
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "; its output:\n"
                                   << output;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The exact text is compared: an extra line names a failed case, and a missing "done" means
    // the child stopped early.
    EXPECT_EQ(output, "done\n");
}

#endif

// Without the cap (and under the address sanitizer, which reserves far more address space than any
// cap would allow), the same files still fail with their messages and keep the project.
TEST(HostileFile, ClaimsBeyondTheFileFailWithTheirMessages) {
    // Runs in this process, so assertions can name the case directly.
    CTempDir dir;
    const auto path = dir / "hostile.qvl";
    CProject project;
    CTestAxes axes;
    std::string before;
    ASSERT_TRUE(EncodeProject(project, axes.Axes(), before));
    for (const CCase& c : HostileCases(path.string())) {
        WriteBytes(path, c.m_Bytes);
        CRecordingSink sink;
        EXPECT_FALSE(LoadProject(project, path, axes.Axes())) << c.m_Name;
        EXPECT_EQ(sink.m_Messages, c.m_Expected) << c.m_Name;
        std::string after;
        EncodeProject(project, axes.Axes(), after);
        EXPECT_EQ(after, before) << c.m_Name;
    }
}

} // namespace
