// Works named by something that is not a regular file, saves over such things and over files marked
// read-only, and the causes the file messages give for system errors.
#include "ProjectFile.h"

#include "CpLiteral.h"
#include "Examples.h"
#include "RecordingSink.h"
#include "StorageTestUtil.h"
#include "StorageTexts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using EKind = IMessageSink::EKind;

// Runs `body` in a child process and gives its exit code, or none when it has not finished within
// `seconds` (it is then killed): a blocking open shows as a hang, not as a test that never ends. The
// body must not start threads (the solver's pool may be held by a thread the child does not have).
std::optional<int> FinishesWithin(int seconds, const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0)
        _exit(body());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// A socket file at `path`, left behind as a closed server would leave it.
void MakeSocketFile(const fs::path& path) {
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.native().size(), sizeof address.sun_path);
    path.native().copy(address.sun_path, path.native().size());
    ASSERT_EQ(bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(descriptor);
}

struct CBuilt {
    CProject m_Project;
    CTestAxes m_Axes;
    CBuilt() { BuildExample(Examples()[0], m_Project, m_Axes.Axes()); }
};

} // namespace

// A FIFO, a device or a socket named as a work is neither waited on nor read: the load's own message,
// whether the name is the thing itself or a link to it, and the project stays as it was.
TEST(NonRegularFiles, AreRefusedByTheLoadWithoutWaiting) {
    CTempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo.qvl").c_str(), 0644), 0);
    MakeSocketFile(dir / "socket.qvl");
    fs::create_symlink(dir / "fifo.qvl", dir / "link.qvl");
    const fs::path cases[] = {dir / "fifo.qvl", dir / "link.qvl", dir / "socket.qvl", "/dev/zero",
                              "/dev/null"};
    CBuilt built;
    for (const fs::path& path : cases) {
        const std::optional<int> failures = FinishesWithin(10, [&] {
            const std::string before = built.m_Project.m_strName;
            CRecordingSink sink;
            int bits = 0;
            if (LoadProject(built.m_Project, path, built.m_Axes.Axes()))
                bits |= 1;
            if (sink.m_Messages != std::vector<std::pair<EKind, std::string>>{
                                       {EKind::Exclamation, std::string(texts::kCannotOpenFile)}})
                bits |= 2;
            if (built.m_Project.m_strName != before || built.m_Project.GetModel().m_nSize == 0)
                bits |= 4;
            return bits;
        });
        ASSERT_TRUE(failures.has_value()) << path << ": the load waited";
        EXPECT_EQ(*failures, 0) << path;
    }
}

// A save never writes into or replaces a FIFO, a device or a socket, nor a file that carries no write
// permission bit, whoever runs it (the superuser included): each has its message and stays as it was.
TEST(NonRegularFiles, AndReadOnlyFilesAreNotReplacedBySaving) {
    CTempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo.qvl").c_str(), 0644), 0);
    MakeSocketFile(dir / "socket.qvl");
    WriteBytes(dir / "kept.qvl", "old bytes");
    fs::permissions(dir / "kept.qvl", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink(dir / "fifo.qvl", dir / "to-fifo.qvl");
    fs::create_symlink(dir / "kept.qvl", dir / "to-kept.qvl");
    const std::string cannot(texts::kCannotSaveFile), readOnly(texts::kFileReadOnly);
    const std::pair<fs::path, std::string> cases[] = {
        {dir / "fifo.qvl", cannot}, {dir / "to-fifo.qvl", cannot}, {dir / "socket.qvl", cannot},
        {dir.Path(), cannot},       {dir / "kept.qvl", readOnly},  {dir / "to-kept.qvl", readOnly},
    };
    CBuilt built;
    for (const auto& [path, message] : cases) {
        const std::optional<int> failures = FinishesWithin(10, [&] {
            CRecordingSink sink;
            int bits = 0;
            if (SaveProject(built.m_Project, path, built.m_Axes.Axes()))
                bits |= 1;
            if (sink.m_Messages != std::vector<std::pair<EKind, std::string>>{{EKind::Exclamation, message}})
                bits |= 2;
            return bits;
        });
        ASSERT_TRUE(failures.has_value()) << path << ": the save waited";
        EXPECT_EQ(*failures, 0) << path;
    }
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.qvl"));
    EXPECT_TRUE(fs::is_socket(dir / "socket.qvl"));
    EXPECT_TRUE(fs::is_symlink(dir / "to-fifo.qvl"));
    EXPECT_EQ(ReadBytes(dir / "kept.qvl"), "old bytes");
    // Only the names made above: no temporary file is left beside them.
    std::size_t names = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path()))
        ++names;
    EXPECT_EQ(names, 5u);
}

// Whatever the system reports, the cause is words: the common causes in Russian, others in the
// user's language where the system has them, never a bare number.
TEST(NonRegularFiles, SystemCausesAreWordsNotNumbers) {
    for (const int code :
         {ENOENT, EACCES, EOPNOTSUPP, ELOOP, ENXIO, EINVAL, EFBIG, EXDEV, ENOMEM, EPIPE, 4000}) {
        const std::string cause = SystemCause(code);
        EXPECT_FALSE(cause.empty()) << code;
        EXPECT_EQ(cause.find_first_of("0123456789"), std::string::npos) << code << ": " << cause;
    }
    EXPECT_EQ(SystemCause(EOPNOTSUPP), std::string(CP("операция не поддерживается")));
    EXPECT_EQ(SystemCause(ELOOP), std::string(CP("слишком много уровней символьных ссылок")));
}
