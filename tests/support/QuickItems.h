#pragma once

#include <QQuickItem>
#include <QQuickWindow>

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

// Visible as the user sees it: itself and every ancestor.
inline bool isShown(const QQuickItem *item)
{
    return item && item->isVisible();
}
