/*
 * Serves canned replies over real sockets, driven by the event loop of the owning thread, so a
 * test has to keep that loop running while it waits. Incoming data leads to serve(), which gathers
 * bytes until a request is whole, records it and looks up its path. A plain body is written at
 * once and the connection closed. Chunks go out through writeChunks(), one timer step each, and a
 * reply held open ends up in m_held for writeToOpenReplies().
 */
#include "LocalHTTPServer.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

// Long enough that each piece reaches the client in a read of its own on a busy machine; the tests do
// not depend on it, they only test less when pieces are merged.
constexpr int pauseBetweenChunksMs = 25;

} // namespace

// The first match wins. A missing header and an empty one both give an empty array.
QByteArray LocalHTTPServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

LocalHTTPServer::LocalHTTPServer(QObject *parent)
    : QObject(parent)
{
    // Port 0 lets the system pick a free port, so servers running side by side don't collide;
    // url() reads the chosen one back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so all are taken.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, &LocalHTTPServer::connectionClosed);
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void LocalHTTPServer::setReply(const QByteArray &path, const Reply &reply)
{
    m_replies.insert(path, reply);
}

QUrl LocalHTTPServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LocalHTTPServer::serve(QTcpSocket *socket)
{
    // Wait until the head and the whole body have arrived.
    QByteArray data = socket->property("buffer").toByteArray() + socket->readAll();
    // A request can arrive in several reads. Keeping the bytes on the socket gives each connection
    // its own buffer.
    socket->setProperty("buffer", data);
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({ name, value });
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // With a head of 100 bytes and a Content-Length of 20, the request is whole at 124 bytes,
    // counting the blank line's four.
    if (data.size() < headEnd + 4 + contentLength)
        return;
    request.body = data.mid(headEnd + 4, contentLength);
    socket->setProperty("buffer", QByteArray());
    m_requests.append(request);
    emit requestReceived();

    const auto found = m_replies.constFind(request.path);
    const Reply reply = found != m_replies.cend() ? *found : Reply { 404, "not found", "text/plain", false };
    // The request is already recorded and announced; the socket just stays open without an answer.
    if (reply.stall)
        return;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    response += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto &[name, value] : reply.headers)
        response += name + ": " + value + "\r\n";
    if (reply.chunks.isEmpty()) {
        response += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        response += "Connection: close\r\n\r\n";
        response += reply.body;
        socket->write(response);
        socket->disconnectFromHost();
        return;
    }
    if (reply.declaredLength >= 0)
        response += "Content-Length: " + QByteArray::number(reply.declaredLength) + "\r\n";
    response += "Connection: close\r\n\r\n";
    socket->write(response);
    writeChunks(socket, reply.chunks, reply.holdOpen);
}

void LocalHTTPServer::writeChunks(QTcpSocket *socket, QList<QByteArray> chunks, bool holdOpen)
{
    // With the socket as context, the timer is dropped if the socket is deleted first.
    QTimer::singleShot(pauseBetweenChunksMs, socket, [this, socket, chunks, holdOpen]() mutable {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        // The end takes a step of its own: two chunks go out after about 25 and 50 ms, and the
        // close or hold follows at 75.
        if (chunks.isEmpty()) {
            if (holdOpen)
                m_held.append(socket);
            else
                socket->disconnectFromHost();
            return;
        }
        socket->write(chunks.takeFirst());
        socket->flush();
        writeChunks(socket, std::move(chunks), holdOpen);
    });
}

int LocalHTTPServer::writeToOpenReplies(const QByteArray &bytes)
{
    int written = 0;
    // Sockets deleted after a disconnect leave null pointers here, which are skipped and not
    // counted.
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_held)) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            socket->write(bytes);
            socket->flush();
            ++written;
        }
    }
    return written;
}
