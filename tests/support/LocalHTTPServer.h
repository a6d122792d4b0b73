#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

// A real HTTP/1.1 server on 127.0.0.1 for tests: it records every request and answers
// with the reply set for its path (404 when none is set), or never answers when told to stall.
// A reply may also be streamed in pieces, cut short, or held open after its pieces.
class LocalHTTPServer : public QObject
{
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray &name) const;
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        bool stall = false;
        // Sent one after another, each in its own write after a pause, instead of `body`; the body then
        // ends when the connection closes, unless `declaredLength` announces a length.
        QList<QByteArray> chunks = {};
        // More headers, such as a redirect's Location.
        QList<QPair<QByteArray, QByteArray>> headers = {};
        // The Content-Length announced for `chunks`; one longer than what is sent cuts the reply short.
        qsizetype declaredLength = -1;
        // After the chunks the connection stays open, until writeToOpenReplies() or the client closes it.
        bool holdOpen = false;
    };

    explicit LocalHTTPServer(QObject *parent = nullptr);

    void setReply(const QByteArray &path, const Reply &reply);
    QUrl url(const QString &path) const;
    const QList<Request> &requests() const { return m_requests; }
    // Writes to every reply held open that is still connected; gives how many there were.
    int writeToOpenReplies(const QByteArray &bytes);

signals:
    void requestReceived();
    // A client closed a connection (or the server did, after a reply).
    void connectionClosed();

private:
    void serve(QTcpSocket *socket);
    void writeChunks(QTcpSocket *socket, QList<QByteArray> chunks, bool holdOpen);

    QTcpServer m_server;
    QMap<QByteArray, Reply> m_replies;
    QList<Request> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
};
