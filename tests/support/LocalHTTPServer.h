#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>

// A real HTTP/1.1 server on 127.0.0.1 for tests: it records every request and answers
// with the reply set for its path (404 when none is set), or never answers when told to stall.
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
    };

    explicit LocalHTTPServer(QObject *parent = nullptr);

    void setReply(const QByteArray &path, const Reply &reply);
    QUrl url(const QString &path) const;
    const QList<Request> &requests() const { return m_requests; }

signals:
    void requestReceived();

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QMap<QByteArray, Reply> m_replies;
    QList<Request> m_requests;
};
