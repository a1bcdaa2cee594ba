#pragma once

#include <QObject>
#include <QString>

#include "HandoffMessage.h"

class QLocalServer;
class QLocalSocket;
class QTimer;

// How a second start hands a work file to the running copy: a local socket in the user's runtime folder
// (a folder only its user may enter), named per user. The second copy sends the file's absolute path;
// the running copy takes messages only from processes of its own user, reads at most one bounded
// message per connection, takes its text as a path and nothing else, and reports it with
// WorkFileReceived. A second start without a file sends the one other message there is, the request to
// come to the front (RaiseRequested).
class CInstanceChannel final : public QObject {
    Q_OBJECT
public:
    // The longest path a message may carry, in bytes.
    static constexpr int kMaxPathBytes = int(handoff::kMaxPathBytes);

    explicit CInstanceChannel(QObject* parent = nullptr);
    ~CInstanceChannel() override;

    // Starts taking files. Call only while holding the single-instance lock: that makes a socket left
    // behind by a copy that was killed safe to replace. False when the socket cannot be made (the
    // program then runs without taking files from later starts). A server that stops later is started
    // again; only a few connections are read at once.
    bool Listen();

    // Sends `absolutePath` to the running copy; true once that copy has taken it. Waits at most
    // `milliseconds`, since the running copy may still be starting.
    // Sends nothing unless the process listening is of this user. False at once where the runtime folder
    // is one of this process alone.
    static bool SendWorkFile(const QString& absolutePath, int milliseconds = 3000);
    // The same to the socket `serverName`.
    static bool SendWorkFileTo(const QString& serverName, const QString& absolutePath,
                               int milliseconds = 3000);
    // Asks the running copy to come to the front; true once that copy has taken the request.
    static bool SendRaiseRequest(int milliseconds = 3000);

    // The socket's path.
    static QString ServerName();

signals:
    void WorkFileReceived(const QString& path);
    void RaiseRequested();

private:
    bool StartServer();
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    static bool Send(const QString& serverName, const std::string& message, int milliseconds);

    QLocalServer* m_pServer;
    QTimer* m_pRelisten;
    int m_nReading = 0; // connections accepted and not yet finished
};
