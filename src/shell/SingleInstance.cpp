#include "SingleInstance.h"

#include "AppConfig.h"
#include "Log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

namespace {

QString baseName()
{
    const QString id = AppConfig::current().bundleID;
    return id.isEmpty() ? QStringLiteral("pennyloft") : id;
}

// The peer must be this user: the socket's mode already says so, the kernel's credentials prove it.
bool peerIsThisUser(const QLocalSocket &socket)
{
    ucred credentials{};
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
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsThisUser(*socket)) {
                socket->abort();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
            if (socket->bytesAvailable() > 0)
                readRequest(socket);
        }
    });
}

SingleInstance::~SingleInstance()
{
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

bool SingleInstance::handOver(Request request) const
{
    const QString socketPath = QDir(m_directory).filePath(baseName() + QStringLiteral(".socket"));
    // The running instance may still be starting: give it a moment to listen.
    QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(500)) {
            socket.write(word(request) + '\n');
            const bool written = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return written;
        }
        QThread::msleep(50);
    }
    return false;
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        // One short word is all a peer may say.
        if (socket->bytesAvailable() > 64)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(64).trimmed();
    socket->disconnectFromServer();
    if (line == word(Request::Show))
        emit requested(Request::Show);
    else if (line == word(Request::QuickAdd))
        emit requested(Request::QuickAdd);
}
