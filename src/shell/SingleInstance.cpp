/*
 * Lets one process per user serve the program: a lock file decides which, and a local socket
 * carries requests to it. claim takes the lock and then listens; another launch sends its word
 * with handOver, which retries, or with handOverAtOnce, which tries once using plain system calls.
 * The serving side checks each peer's user, and readRequest turns one line into the requested
 * signal. Both sides must use the same directory and bundle identifier to meet.
 */
#include "SingleInstance.h"

#include "AppConfig.h"
#include "Log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// Without the fallback an empty identifier would give files named just ".lock" and ".socket".
QString baseName()
{
    const QString id = AppConfig::current().bundleID;
    return id.isEmpty() ? QStringLiteral("pennyloft") : id;
}

// The peer must be this user: the socket's mode already says so, the kernel's credentials prove it.
bool peerIsThisUser(const QLocalSocket &socket)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

} // namespace

SingleInstance::SingleInstance(QString directory, QObject *parent)
    : QObject(parent)
    , m_directory(std::move(directory))
{
    if (m_directory.isEmpty())
        m_directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Must be set before claim calls listen, which applies it to the socket.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        // One newConnection may stand for several waiting peers, so the queue is emptied.
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            // Connected before the check, so that a peer turned away by abort is deleted too.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsThisUser(*socket)) {
                socket->abort();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
            // Bytes that came before the connection to readyRead would not be announced again.
            if (socket->bytesAvailable() > 0)
                readRequest(socket);
        }
    });
}

SingleInstance::~SingleInstance()
{
    // Stops listening while the lock is still held; the lock goes afterwards, with the members.
    m_server.close();
}

QByteArray SingleInstance::word(Request request)
{
    return request == Request::QuickAdd ? QByteArrayLiteral("quick-add") : QByteArrayLiteral("show");
}

bool SingleInstance::claim()
{
    QDir().mkpath(m_directory);
    const QString base = QDir(m_directory).filePath(baseName());
    // Kept in a member because the lock must last as long as this process serves. The single
    // attempt doesn't wait, and any failure to lock gives false.
    m_lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // A lock left by a process that died is taken over by QLockFile itself.
    if (!m_lock->tryLock(0))
        return false;
    const QString socketPath = base + QStringLiteral(".socket");
    // We hold the lock, so a socket file there is left over from a crash.
    QLocalServer::removeServer(socketPath);
    if (!m_server.listen(socketPath)) {
        qCWarning(Log::app(), "Could not listen on %s: %s", qUtf8Printable(socketPath),
            qUtf8Printable(m_server.errorString()));
    }
    return true;
}

QString SingleInstance::socketPath(const QString &directory)
{
    return QDir(directory).filePath(baseName() + QStringLiteral(".socket"));
}

bool SingleInstance::handOverAtOnce(Request request, QString directory)
{
    if (directory.isEmpty())
        directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QByteArray path = QFile::encodeName(socketPath(directory));
    sockaddr_un address {};
    // The path must leave room for its terminating zero, which the zeroed address supplies:
    // sun_path has 108 bytes on Linux, so 107 is the longest that fits.
    if (directory.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // The running instance checks who is calling, as it does for any peer.
    bool handed = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (handed) {
        const QByteArray line = word(request) + '\n';
        handed = ::write(socket, line.constData(), size_t(line.size())) == line.size();
    }
    ::close(socket);
    return handed;
}

bool SingleInstance::handOver(Request request) const
{
    const QString socketPath = SingleInstance::socketPath(m_directory);
    // The running instance may still be starting: give it a moment to listen.
    QDeadlineTimer deadline(3000);
    // A refused connection fails at once, so the pause below prevents a busy loop. The total can
    // run past three seconds: an attempt begun at 2990 ms still gets its 500 ms.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(500)) {
            socket.write(word(request) + '\n');
            const bool written = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            // Once connected there is no second try; true means the word was written, not that it
            // was acted on.
            return written;
        }
        QThread::msleep(50);
    }
    return false;
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    // Runs again as bytes trickle in: after "sho" it returns, and "w" with a newline completes the
    // line.
    if (!socket->canReadLine()) {
        // One short word is all a peer may say.
        if (socket->bytesAvailable() > 64)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(64).trimmed();
    // One request per connection. The socket is deleted only through deleteLater, and a line that
    // matches neither word is dropped without a signal.
    socket->disconnectFromServer();
    if (line == word(Request::Show))
        emit requested(Request::Show);
    else if (line == word(Request::QuickAdd))
        emit requested(Request::QuickAdd);
}
