#include "InstanceChannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

#include "HandoffMessage.h"
#include "NativePath.h"
#include "SingleInstance.h"

// A message is as handoff::ParseMessage reads it; the running copy answers one byte once it has taken
// the path.
namespace {

constexpr char kTaken = '\x01';
// A peer that has not sent its whole message by then is dropped, so that no connection stays open.
constexpr int kReadLimitMs = 1000;
// Connections read at once; more are closed unread, so that a flood cannot use up the process's files.
constexpr int kMaxReading = 16;
// How often a server that stopped (accept fails for good when the process runs out of files) is
// started again.
constexpr int kRelistenMs = 500;

// Whether the process at the other end of `socket` runs as this process's user. Elsewhere than on Unix
// the pipe admits only its user.
bool PeerIsThisUser(const QLocalSocket& socket) {
#ifndef Q_OS_UNIX
    Q_UNUSED(socket);
    return true;
#else
    const int descriptor = int(socket.socketDescriptor());
    if (descriptor < 0)
        return false;
#if defined(SO_PEERCRED)
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (getpeereid(descriptor, &uid, &gid) != 0)
        return false;
    return uid == geteuid();
#endif
#endif
}

// What tells this user's socket from other users'.
QString UserTag() {
#ifdef Q_OS_UNIX
    return QString::number(geteuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

void Drop(QLocalSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

} // namespace

CInstanceChannel::CInstanceChannel(QObject* parent) : QObject(parent), m_pServer(new QLocalServer(this)) {
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer, &QLocalServer::newConnection, this, &CInstanceChannel::OnNewConnection);
    m_pRelisten = new QTimer(this);
    m_pRelisten->setInterval(kRelistenMs);
    connect(m_pRelisten, &QTimer::timeout, this, [this] {
        if (!m_pServer->isListening())
            StartServer();
    });
}

CInstanceChannel::~CInstanceChannel() = default;

QString CInstanceChannel::ServerName() {
    return QDir(UserRuntimeFolder()).filePath(QStringLiteral("QuanvelInstance-") + UserTag());
}

bool CInstanceChannel::Listen() {
    // In a folder of this process alone no later start would find the socket.
    if (!UserRuntime().m_bShared)
        return false;
    m_pRelisten->start();
    return StartServer();
}

bool CInstanceChannel::StartServer() {
    QLocalServer::removeServer(ServerName());
    return m_pServer->listen(ServerName());
}

void CInstanceChannel::OnNewConnection() {
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (m_nReading >= kMaxReading || !PeerIsThisUser(*socket)) {
            Drop(socket);
            continue;
        }
        ++m_nReading;
        connect(socket, &QObject::destroyed, this, [this] { --m_nReading; });
        socket->setReadBufferSize(qint64(handoff::kHeaderBytes + handoff::kMaxPathBytes));
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        QTimer::singleShot(kReadLimitMs, socket, [socket] { Drop(socket); });
        OnReadyRead(socket);
    }
}

void CInstanceChannel::OnReadyRead(QLocalSocket* socket) {
    const QByteArray received = socket->peek(qint64(handoff::kHeaderBytes + handoff::kMaxPathBytes));
    const handoff::CMessage message = handoff::ParseMessage(std::string_view(received.constData(), size_t(received.size())));
    if (message.m_eState == handoff::EMessage::Incomplete)
        return;
    // One message per connection; whatever follows is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    if (message.m_eState == handoff::EMessage::Refused) {
        Drop(socket);
        return;
    }
    socket->write(&kTaken, 1);
    socket->flush();
    socket->disconnectFromServer();
    if (message.m_eState == handoff::EMessage::Raise)
        emit RaiseRequested();
    else
        emit WorkFileReceived(QDir::cleanPath(nativepath::FromBytes(QByteArray::fromStdString(message.m_Path))));
}

bool CInstanceChannel::SendWorkFile(const QString& absolutePath, int milliseconds) {
    if (!UserRuntime().m_bShared)
        return false;
    return SendWorkFileTo(ServerName(), absolutePath, milliseconds);
}

bool CInstanceChannel::SendWorkFileTo(const QString& serverName, const QString& absolutePath,
                                      int milliseconds) {
    const QByteArray path = nativepath::ToBytes(absolutePath);
    return Send(serverName, handoff::MakeMessage(std::string_view(path.constData(), size_t(path.size()))),
                milliseconds);
}

bool CInstanceChannel::SendRaiseRequest(int milliseconds) {
    if (!UserRuntime().m_bShared)
        return false;
    return Send(ServerName(), handoff::MakeMessage(handoff::kRaiseRequest), milliseconds);
}

bool CInstanceChannel::Send(const QString& serverName, const std::string& message, int milliseconds) {
    if (message.empty())
        return false;
    QElapsedTimer timer;
    timer.start();
    auto left = [&] { return int(std::max<qint64>(0, milliseconds - timer.elapsed())); };
    QLocalSocket socket;
    // The running copy takes its lock before it opens the socket: a start in between finds no socket yet.
    for (;;) {
        socket.connectToServer(serverName);
        if (socket.waitForConnected(std::min(left(), 500)))
            break;
        if (left() == 0)
            return false;
        QThread::msleep(50);
    }
    // The path goes only to a copy of this user: whoever else listens there gets nothing.
    if (!PeerIsThisUser(socket))
        return false;
    socket.write(message.data(), qint64(message.size()));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(left()))
            return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(left()))
            return false;
    char answer = 0;
    return socket.getChar(&answer) && answer == kTaken;
}
