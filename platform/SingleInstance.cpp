#include "SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

QString UserRuntimeFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

CSingleInstanceLock::CSingleInstanceLock(const QString& name) {
    m_strPath = QDir(UserRuntimeFolder()).filePath(name + QStringLiteral(".lock"));
    m_pLock = std::make_unique<QLockFile>(m_strPath);
    // A lock is stale only when its holder is gone; never by age, or a copy running for a while would
    // lose its lock to the next start.
    m_pLock->setStaleLockTime(0);
}

CSingleInstanceLock::~CSingleInstanceLock() = default;

bool CSingleInstanceLock::TryAcquire() {
    return m_pLock->isLocked() || m_pLock->tryLock(0);
}
