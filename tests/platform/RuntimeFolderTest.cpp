// The folder that holds the single-instance lock and the handoff socket, and whom the handoff talks to.
#include "InstanceChannel.h"
#include "NativePath.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Bytes(const QString& path) {
    return QFile::encodeName(path);
}

void MakeFolder(const QByteArray& path, mode_t mode) {
    ASSERT_EQ(::mkdir(path.constData(), mode), 0) << path.constData();
    ASSERT_EQ(::chmod(path.constData(), mode), 0); // whatever the umask left
}

} // namespace

// Only a real folder of the user with no access for anyone else counts; another owner is faked by
// asking for a user id that is not the folder's.
TEST(RuntimeFolder, OnlyAFolderOfTheUserClosedToOthersIsPrivate) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray root = Bytes(temp.path());
    const unsigned me = unsigned(geteuid());
    MakeFolder(root + "/closed", 0700);
    MakeFolder(root + "/open", 0755);
    MakeFolder(root + "/group", 0770);
    ASSERT_EQ(::symlink((root + "/closed").constData(), (root + "/link").constData()), 0);
    QFile file(temp.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ::chmod((root + "/file").constData(), 0700);

    const std::pair<QByteArray, bool> cases[] = {
        {root + "/closed", true}, {root + "/open", false}, {root + "/group", false},
        {root + "/link", false},  {root + "/file", false}, {root + "/missing", false},
        {QByteArray(), false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(instance::IsPrivateFolder(path, me), expected) << path.constData();
    EXPECT_FALSE(instance::IsPrivateFolder(root + "/closed", me + 1)) << "another user's folder";
}

// Without a usable session folder the user's own folder in the temporary folder is made and used; when
// someone else holds that name (another owner, a link, open permissions) a new private folder is made
// instead, and the handoff is not offered there.
TEST(RuntimeFolder, AFolderAnotherUserPreparedIsNeverUsed) {
    const unsigned me = unsigned(geteuid());
    struct Case {
        const char* m_Name;
        std::function<void(const QByteArray& temp)> m_Prepare; // what is at <temp>/runtime-student first
        unsigned m_nOwner;
        bool m_bShared;
    };
    const Case cases[] = {
        {"nothing there", [](const QByteArray&) {}, me, true},
        {"made by another user", [](const QByteArray& temp) { MakeFolder(temp + "/runtime-student", 0700); },
         me + 1, false},
        {"open to others", [](const QByteArray& temp) { MakeFolder(temp + "/runtime-student", 0777); }, me,
         false},
        {"a link to a private folder",
         [](const QByteArray& temp) {
             MakeFolder(temp + "/elsewhere", 0700);
             ASSERT_EQ(::symlink((temp + "/elsewhere").constData(), (temp + "/runtime-student").constData()),
                       0);
         },
         me, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        const QByteArray root = Bytes(temp.path());
        c.m_Prepare(root);
        // The session's folder is unusable as well: open to others.
        MakeFolder(root + "/session", 0755);
        const instance::CRuntimeFolder folder = instance::ResolveRuntimeFolder(
            root + "/session", root, c.m_nOwner == me ? me : me + 1, QStringLiteral("student"));
        ASSERT_FALSE(folder.m_strPath.isEmpty()) << c.m_Name;
        EXPECT_EQ(folder.m_bShared, c.m_bShared) << c.m_Name;
        if (c.m_bShared) {
            EXPECT_EQ(folder.m_strPath, temp.filePath(QStringLiteral("runtime-student"))) << c.m_Name;
        } else {
            EXPECT_TRUE(folder.m_strPath.startsWith(temp.filePath(QStringLiteral("quanvel-")))) << c.m_Name;
            EXPECT_TRUE(instance::IsPrivateFolder(Bytes(folder.m_strPath), me)) << c.m_Name;
        }
    }
    // A private session folder is taken as it is.
    QTemporaryDir temp;
    const QByteArray root = Bytes(temp.path());
    MakeFolder(root + "/session", 0700);
    const instance::CRuntimeFolder folder = instance::ResolveRuntimeFolder(root + "/session", root, me, {});
    EXPECT_EQ(folder.m_strPath, temp.filePath(QStringLiteral("session")));
    EXPECT_TRUE(folder.m_bShared);
}

// A second start hands its path only to a copy of its own user: a listener of another user on the
// socket's name receives nothing. Needs the superuser to run the listener as another user.
TEST(RuntimeFolder, TheHandoffSendsNothingToAnotherUsersListener) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a listener of another user needs the superuser to start it";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    ::chmod(Bytes(temp.path()).constData(), 0777);
    const QByteArray socketPath = Bytes(temp.filePath(QStringLiteral("QuanvelInstance")));
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int server = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(server, 4) != 0)
            _exit(3);
        (void)!write(report[1], "L", 1); // listening
        const int peer = accept(server, nullptr, nullptr);
        pollfd wait{peer, POLLIN, 0};
        char byte = 0;
        const bool received = poll(&wait, 1, 3000) > 0 && read(peer, &byte, 1) == 1;
        (void)!write(report[1], received ? "R" : "N", 1);
        _exit(0);
    }
    close(report[1]);
    char state = 0;
    ASSERT_EQ(read(report[0], &state, 1), 1);
    ASSERT_EQ(state, 'L');
    EXPECT_FALSE(CInstanceChannel::SendWorkFileTo(QFile::decodeName(socketPath),
                                                  QStringLiteral("/home/s/w.qvl"), 2000));
    ASSERT_EQ(read(report[0], &state, 1), 1);
    EXPECT_EQ(state, 'N') << "the path went to another user's process";
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
}

namespace {

// A client connection made by hand, without Qt's event loop (the channel runs on this thread).
int ConnectTo(const QByteArray& path) {
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (client < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(client);
        return -1;
    }
    return client;
}

void Pump(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

// A flood of connections that runs the process out of file descriptors neither ends the handoff for
// good nor is read all at once: once the flood is gone, a path handed over arrives.
TEST(RuntimeFolder, TheHandoffSurvivesAFloodOfConnections) {
    ASSERT_TRUE(UserRuntime().m_bShared);
    CInstanceChannel channel;
    QStringList received;
    QObject::connect(&channel, &CInstanceChannel::WorkFileReceived,
                     [&received](const QString& path) { received << path; });
    ASSERT_TRUE(channel.Listen());
    const QByteArray name = QFile::encodeName(CInstanceChannel::ServerName());

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> flood;
    for (int k = 0; k < 1100; ++k) {
        const int client = ConnectTo(name);
        if (client >= 0)
            flood.push_back(client);
        if (k % 50 == 0)
            Pump(5);
    }
    Pump(200);
    for (const int client : flood)
        close(client);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_GT(flood.size(), 100u);
    Pump(2500);

    const QByteArray path = "/home/student/work.qvl";
    bool sent = false;
    for (int attempt = 0; attempt < 30 && received.isEmpty(); ++attempt) {
        const int client = ConnectTo(name);
        if (client >= 0) {
            const unsigned char header[4] = {0, 0, 0, static_cast<unsigned char>(path.size())};
            sent = write(client, header, 4) == 4 &&
                   write(client, path.constData(), size_t(path.size())) == path.size();
            Pump(300);
            close(client);
        } else {
            Pump(300);
        }
    }
    EXPECT_TRUE(sent);
    EXPECT_EQ(received, QStringList{QString::fromLatin1(path)});
}

// The handoff carries the file's name as the system gives it: a cp1251 name arrives as itself.
TEST(RuntimeFolder, TheHandoffCarriesNamesThatAreNotUtf8) {
    CInstanceChannel channel;
    QStringList received;
    QObject::connect(&channel, &CInstanceChannel::WorkFileReceived,
                     [&received](const QString& path) { received << path; });
    ASSERT_TRUE(channel.Listen());
    const QByteArray path = "/home/student/\xd0\xe0\xe1\xee\xf2\xe0.qvl";
    const int client = ConnectTo(QFile::encodeName(CInstanceChannel::ServerName()));
    ASSERT_GE(client, 0);
    const unsigned char header[4] = {0, 0, 0, static_cast<unsigned char>(path.size())};
    ASSERT_EQ(write(client, header, 4), 4);
    ASSERT_EQ(write(client, path.constData(), size_t(path.size())), path.size());
    for (int k = 0; k < 100 && received.isEmpty(); ++k)
        Pump(20);
    close(client);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(nativepath::ToBytes(received[0]), path);
}

int main(int argc, char** argv) {
    // This process's runtime folder, resolved on first use: a private temporary one.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
