#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QString>

#include <memory>

namespace instance {

// Whether `folder` is a folder of the user `owner` that no one else may enter: a real folder (not a
// link to one), owned by `owner`, with no permission for its group or others.
bool IsPrivateFolder(const QByteArray& folder, unsigned owner);

// Where this process keeps its lock and socket. m_bShared: the folder is the one every copy of this
// user finds (the session's runtime folder, or the user's own folder in the temporary folder), so a
// second start can meet the running copy there. Otherwise it is a folder of this process alone.
struct CRuntimeFolder {
    QString m_strPath;
    bool m_bShared = false;
};

// The session's runtime folder `runtimeDir` when it is private to `owner`; else `<temp>/runtime-<name>`,
// made when missing and used only when private to `owner` after that; else a new private folder in
// `temp` (mkdtemp). Empty when even that cannot be made.
CRuntimeFolder ResolveRuntimeFolder(const QByteArray& runtimeDir, const QByteArray& temp, unsigned owner,
                                    const QString& name);

} // namespace instance

// This process's runtime folder, resolved once from XDG_RUNTIME_DIR and the temporary folder.
const instance::CRuntimeFolder& UserRuntime();
// Its path.
QString UserRuntimeFolder();

// The per-user lock that lets only one copy of the program run. It lives in the user's runtime folder;
// the system releases it when the holding process ends, however it ends, so a killed copy never
// blocks the next start. In a folder of this process alone the lock always succeeds: no other user can
// hold it, at the cost of letting a second copy run.
class CSingleInstanceLock {
public:
    explicit CSingleInstanceLock(const QString& name = QStringLiteral("QuanvelMutex"));
    ~CSingleInstanceLock();
    CSingleInstanceLock(const CSingleInstanceLock&) = delete;
    CSingleInstanceLock& operator=(const CSingleInstanceLock&) = delete;

    // Takes the lock without waiting; false when another running copy holds it.
    bool TryAcquire();
    QString FilePath() const { return m_strPath; }

private:
    QString m_strPath;
    std::unique_ptr<QLockFile> m_pLock;
};
