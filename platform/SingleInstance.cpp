#include "SingleInstance.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>

namespace instance {

bool IsPrivateFolder(const QByteArray& folder, unsigned owner) {
#ifdef Q_OS_UNIX
    struct stat status {};
    if (folder.isEmpty() || ::lstat(folder.constData(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == owner && (status.st_mode & 077) == 0 &&
           (status.st_mode & S_IRWXU) == S_IRWXU;
#else
    Q_UNUSED(owner);
    return !folder.isEmpty() && QFileInfo(QFile::decodeName(folder)).isDir();
#endif
}

CRuntimeFolder ResolveRuntimeFolder(const QByteArray& runtimeDir, const QByteArray& temp, unsigned owner,
                                    const QString& name) {
    if (IsPrivateFolder(runtimeDir, owner))
        return {QFile::decodeName(runtimeDir), true};
#ifdef Q_OS_UNIX
    // Another user may have made this name first, or put a link there: it is taken only when, after
    // the attempt to make it, it is a private folder of this user.
    const QByteArray own = temp + "/runtime-" + QFile::encodeName(name);
    if (::mkdir(own.constData(), 0700) == 0 || errno == EEXIST) {
        if (IsPrivateFolder(own, owner))
            return {QFile::decodeName(own), true};
    }
    QByteArray pattern = temp + "/quanvel-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr)
        return {QFile::decodeName(pattern), false};
    return {};
#else
    Q_UNUSED(owner);
    Q_UNUSED(name);
    return {QFile::decodeName(temp), true};
#endif
}

} // namespace instance

namespace {

unsigned ThisUser() {
#ifdef Q_OS_UNIX
    return unsigned(::geteuid());
#else
    return 0;
#endif
}

QString ThisUserName() {
#ifdef Q_OS_UNIX
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QFile::decodeName(entry->pw_name);
    return QString::number(::geteuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

} // namespace

const instance::CRuntimeFolder& UserRuntime() {
    static const instance::CRuntimeFolder s_Folder = instance::ResolveRuntimeFolder(
        qgetenv("XDG_RUNTIME_DIR"), QFile::encodeName(QDir::tempPath()), ThisUser(), ThisUserName());
    return s_Folder;
}

QString UserRuntimeFolder() {
    return UserRuntime().m_strPath;
}

CSingleInstanceLock::CSingleInstanceLock(const QString& name) {
    if (UserRuntimeFolder().isEmpty())
        return;
    m_strPath = QDir(UserRuntimeFolder()).filePath(name + QStringLiteral(".lock"));
    m_pLock = std::make_unique<QLockFile>(m_strPath);
    // A lock is stale only when its holder is gone; never by age, or a copy running for a while would
    // lose its lock to the next start.
    m_pLock->setStaleLockTime(0);
}

CSingleInstanceLock::~CSingleInstanceLock() {
    if (!m_pLock)
        return;
    m_pLock.reset();
    // A folder of this process alone goes with it.
    if (!UserRuntime().m_bShared)
        QDir().rmdir(UserRuntimeFolder());
}

bool CSingleInstanceLock::TryAcquire() {
    // Without any folder of its own the program still starts; it just cannot tell whether it is alone.
    if (!m_pLock)
        return true;
    return m_pLock->isLocked() || m_pLock->tryLock(0);
}
