#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The one appearance flag every colour is resolved from. The root state sets it from the darkMode
// preference; views bound to the colours redraw in the other values when it flips.
class Appearance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ isDark WRITE setDark NOTIFY darkChanged)

public:
    static Appearance &instance();
    static Appearance *create(QQmlEngine *, QJSEngine *);

    bool isDark() const { return m_dark; }
    void setDark(bool dark);

    // The colour of a dark and light pair that the current appearance shows.
    QColor resolve(const QColor &dark, const QColor &light) const { return m_dark ? dark : light; }

signals:
    void darkChanged();

private:
    Appearance() = default;

    bool m_dark = true;
};
