/*
 * Answers each connection on a local socket with a text snapshot of the items showing in the
 * application's Qt Quick windows. The probe starts listening in its constructor, after checking
 * that the path may be taken over; a client sends no request, as connecting is enough. The answer
 * comes from a recursive walk of each window's item tree, which carries down the area still in
 * view and whether a page is moving.
 */
#include "ItemProbe.h"

#include "Log.h"

#include <QFile>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QQuickItem>
#include <QQuickWindow>

#include <sys/stat.h>

namespace {

// The Accessible.name given in QML: the attached object is the item's child.
QString accessibleName(const QQuickItem &item)
{
    for (const QObject *child : item.children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child->property("name").toString();
    }
    return {};
}

QString nameOf(const QQuickItem &item)
{
    for (const QString &name : { accessibleName(item), item.property("text").toString(),
             item.property("placeholderText").toString() }) {
        // simplified() folds tabs and line breaks into single spaces, so a name cannot break up
        // the tab-separated line.
        if (!name.isEmpty())
            return name.simplified();
    }
    return {};
}

QRect onScreen(const QQuickItem &item)
{
    return QRectF(item.mapToGlobal(QPointF(0, 0)), QSizeF(item.width(), item.height())).toAlignedRect();
}

struct Surroundings {
    QRect view;
    bool moving = false;
};

void describe(const QQuickWindow &window, QQuickItem &item, Surroundings around, QByteArray &lines)
{
    // Ends the walk for the whole subtree: children of a hidden or fully transparent item do not
    // show either.
    if (!item.isVisible() || item.opacity() <= 0)
        return;
    const QRect rect = onScreen(item);
    const QString name = nameOf(item);
    if ((!name.isEmpty() || !item.objectName().isEmpty()) && !rect.isEmpty()) {
        const QStringList fields { QStringLiteral("item"), window.title(), item.objectName(), name,
            QString::number(rect.x()), QString::number(rect.y()), QString::number(rect.width()),
            QString::number(rect.height()), QString::number(int(around.view.contains(rect))),
            QString::number(int(around.moving)), QString::number(int(window.activeFocusItem() == &item)) };
        lines += fields.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    // A page's content shows only inside its viewport, clipped or not: what is past it lies under the
    // header or the footer.
    const bool page = item.inherits("QQuickFlickable");
    // Narrowed only after the item's own line is written, so an item is measured against its
    // ancestors and not itself. With a viewport covering y 100 to 399, a row at y 380 that is 40
    // high gets 0 for whole.
    if (item.clip() || page)
        around.view &= rect;
    if (page)
        around.moving = around.moving || item.property("moving").toBool();
    for (QQuickItem *child : item.childItems())
        describe(window, *child, around, lines);
}

// Why the path can't be listened on, or nothing when it is free or holds a socket no one answers on.
QString takenBy(const QString &path)
{
    struct stat status {
    };
    // lstat does not follow a symbolic link, so a link counts as something other than a socket
    // even when it points to one.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    if (!S_ISSOCK(status.st_mode))
        return QStringLiteral("something other than a socket is there");
    QLocalSocket earlier;
    earlier.connectToServer(path);
    if (earlier.waitForConnected(1000))
        return QStringLiteral("another program listens there");
    return {};
}

} // namespace

std::unique_ptr<ItemProbe> ItemProbe::fromEnvironment()
{
    const QString path = qEnvironmentVariable("PENNYLOFT_ITEM_PROBE");
    if (path.isEmpty())
        return nullptr;
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<ItemProbe>(new ItemProbe(path));
}

ItemProbe::ItemProbe(const QString &path)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // Only a socket an earlier run left behind gives way: whatever else the variable names is not ours.
    const QString taken = takenBy(path);
    if (!taken.isEmpty()) {
        qCWarning(Log::app(), "Not listening on %s: %s", qUtf8Printable(path), qUtf8Printable(taken));
        return;
    }
    // A leftover socket file would make listen() fail, so it is removed first.
    QLocalServer::removeServer(path);
    if (!m_server.listen(path))
        qCWarning(Log::app(), "Could not listen on %s: %s", qUtf8Printable(path),
            qUtf8Printable(m_server.errorString()));
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            // Connected before answering, because answer() closes the socket and the signal may
            // come at once.
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            answer(*socket);
        }
    });
}

void ItemProbe::answer(QLocalSocket &socket)
{
    QByteArray lines;
    for (QWindow *shown : QGuiApplication::topLevelWindows()) {
        auto *window = qobject_cast<QQuickWindow *>(shown);
        if (window && window->isVisible() && window->contentItem())
            describe(*window, *window->contentItem(), { window->geometry(), false }, lines);
    }
    lines += "end\n";
    socket.write(lines);
    // Closes only once the bytes still waiting have been written.
    socket.disconnectFromServer();
}
