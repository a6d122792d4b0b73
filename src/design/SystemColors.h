#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The desktop's own semantic colours that the screens draw with besides the palette (label levels, the
// quiet fill, the standard red, green, blue and orange, the window background), resolved from Appearance.
class SystemColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
    Q_PROPERTY(QColor quaternary READ quaternary NOTIFY changed)
    Q_PROPERTY(QColor quinaryFill READ quinaryFill NOTIFY changed)
    Q_PROPERTY(QColor red READ red NOTIFY changed)
    Q_PROPERTY(QColor green READ green NOTIFY changed)
    Q_PROPERTY(QColor blue READ blue NOTIFY changed)
    Q_PROPERTY(QColor orange READ orange NOTIFY changed)
    Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY changed)
    Q_PROPERTY(QColor toolTipBackground READ toolTipBackground NOTIFY changed)

public:
    static SystemColors &instance();
    static SystemColors *create(QQmlEngine *, QJSEngine *);

    QColor primary() const;
    QColor secondary() const;
    QColor tertiary() const;
    QColor quaternary() const;
    QColor quinaryFill() const;
    QColor red() const;
    QColor green() const;
    QColor blue() const;
    QColor orange() const;
    QColor windowBackground() const;
    // Tooltips follow the app's appearance, not the desktop theme's.
    QColor toolTipBackground() const;

signals:
    void changed();

private:
    SystemColors();
};
