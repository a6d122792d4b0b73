/*
 * Gives QML the two end colours of a gradient. Both are fixed and opaque, so the properties are
 * CONSTANT and need no change signal.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The primary button's gradient: the same in both appearances.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor accentTop READ accentTop CONSTANT)
    Q_PROPERTY(QColor accentBottom READ accentBottom CONSTANT)

public:
    using QObject::QObject;

    // About #4F9EFC in 8-bit channels.
    static QColor accentTop() { return QColor::fromRgbF(0.31f, 0.62f, 0.99f); }
    static QColor accentBottom() { return QColor::fromRgbF(0.18f, 0.49f, 0.96f); }
};
