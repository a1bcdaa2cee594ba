#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The user's runtime folder (only its user may enter it), or the temporary folder where there is none.
QString UserRuntimeFolder();

// The per-user lock that lets only one copy of the program run. It lives in the user's runtime folder;
// the system releases it when the holding process ends, however it ends, so a killed copy never
// blocks the next start.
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
