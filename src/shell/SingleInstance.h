#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

// One process per user. The first launch holds a lock and listens on a user-only local socket;
// a later launch hands its request ("show" or "quick-add") to it and exits before it opens the store.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Request { Show, QuickAdd };

    // `directory` defaults to the user's runtime folder.
    explicit SingleInstance(QString directory = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one instance and listens for requests.
    bool claim();
    // Hands `request` to the running instance; false when none answered.
    bool handOver(Request request) const;
    // The same in one attempt, before anything of Qt is built, so that a second launch costs next to nothing;
    // false when no instance listens yet, and then the launch goes the usual way.
    static bool handOverAtOnce(Request request, QString directory = {});

    static QByteArray word(Request request);

signals:
    void requested(SingleInstance::Request request);

private:
    void readRequest(QLocalSocket *socket);
    static QString socketPath(const QString &directory);

    QString m_directory;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
