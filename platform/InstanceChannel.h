#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// How a second start hands a work file to the running copy: a local socket in the user's runtime folder
// (a folder only its user may enter), named per user. The second copy sends the file's absolute path;
// the running copy takes messages only from processes of its own user, reads at most one bounded
// message per connection, takes its text as a path and nothing else, and reports it with
// WorkFileReceived. A second start without a file sends the one other message there is, the request to
// come to the front (RaiseRequested).
class CInstanceChannel final : public QObject {
    Q_OBJECT
public:
    // The longest path a message may carry, in UTF-8 bytes.
    static constexpr int kMaxPathBytes = 4096;

    explicit CInstanceChannel(QObject* parent = nullptr);
    ~CInstanceChannel() override;

    // Starts taking files. Call only while holding the single-instance lock: that makes a socket left
    // behind by a copy that was killed safe to replace. False when the socket cannot be made (the
    // program then runs without taking files from later starts).
    bool Listen();

    // Sends `absolutePath` to the running copy; true once that copy has taken it. Waits at most
    // `milliseconds`, since the running copy may still be starting.
    static bool SendWorkFile(const QString& absolutePath, int milliseconds = 3000);
    // Asks the running copy to come to the front; true once that copy has taken the request.
    static bool SendRaiseRequest(int milliseconds = 3000);

    // The socket's path.
    static QString ServerName();

signals:
    void WorkFileReceived(const QString& path);
    void RaiseRequested();

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    static bool Send(const QByteArray& message, int milliseconds);

    QLocalServer* m_pServer;
};
