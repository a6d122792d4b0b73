#pragma once

#include "Patience.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

// Items of a window by object name, through the visual tree (Repeater delegates included).
inline QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (!root)
        return found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found += itemsNamed(child, name);
    return found;
}

inline QList<QQuickItem *> itemsNamed(QQuickWindow *window, const QString &name)
{
    return window ? itemsNamed(window->contentItem(), name) : QList<QQuickItem *>();
}

inline QQuickItem *itemNamed(QQuickWindow *window, const QString &name)
{
    const QList<QQuickItem *> items = itemsNamed(window, name);
    return items.isEmpty() ? nullptr : items.first();
}

// The shown items from `item` down whose right edge passes `right` in the window, one line each ("Text
// chipTitle ends at 412").
inline QStringList itemsPast(QQuickItem *item, qreal right)
{
    QStringList found;
    if (!item || !item->isVisible())
        return found;
    const qreal end = item->mapToScene(QPointF(item->width(), 0)).x();
    if (item->width() > 0 && end > right + 0.5) {
        found.append(QString::fromLatin1(item->metaObject()->className()) + u' ' + item->objectName()
            + QStringLiteral(" ends at ") + QString::number(end));
    }
    for (QQuickItem *child : item->childItems())
        found += itemsPast(child, right);
    return found;
}

// Visible as the user sees it: itself and every ancestor.
inline bool isShown(const QQuickItem *item)
{
    return item && item->isVisible();
}

// Whether a shown item of `item`'s tree has a text holding `part`.
inline bool showsText(QQuickItem *item, const QString &part)
{
    if (!item || !item->isVisible())
        return false;
    if (item->property("text").toString().contains(part))
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(
        children.cbegin(), children.cend(), [&](QQuickItem *child) { return showsText(child, part); });
}

// Scrolls a page (a Flickable) to its end, again as the rows built on the way make it longer; false when it
// never comes to rest there.
inline bool scrollsToItsEnd(QQuickItem *page)
{
    const auto end = [page] { return page->property("contentHeight").toReal() - page->height(); };
    return QTest::qWaitFor(
        [&] {
            page->setProperty("contentY", end());
            return page->property("contentY").toReal() >= end() - 1;
        },
        patientMs);
}
