#pragma once

#include "CategoryHue.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The palette: each colour has a dark and a light value, resolved from Appearance whenever it is read.
// Also the colours of the category hues (QML indexes hueColors and hueOnColors by hue).
class Tokens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor bgRowHover READ bgRowHover NOTIFY changed)
    Q_PROPERTY(QColor barTrack READ barTrack NOTIFY changed)
    Q_PROPERTY(QColor fillSubtle READ fillSubtle NOTIFY changed)
    Q_PROPERTY(QColor borderChip READ borderChip NOTIFY changed)
    Q_PROPERTY(QColor ghostIcon READ ghostIcon NOTIFY changed)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed)
    Q_PROPERTY(QColor textMuted READ textMuted NOTIFY changed)
    Q_PROPERTY(QColor accentBlue READ accentBlue NOTIFY changed)
    Q_PROPERTY(QColor textSelection READ textSelection NOTIFY changed)
    Q_PROPERTY(QColor accentRed READ accentRed NOTIFY changed)
    Q_PROPERTY(QColor accentGreen READ accentGreen NOTIFY changed)
    Q_PROPERTY(QColor accentAmber READ accentAmber NOTIFY changed)
    Q_PROPERTY(QList<QColor> hueColors READ hueColors NOTIFY changed)
    Q_PROPERTY(QList<QColor> hueOnColors READ hueOnColors NOTIFY changed)

public:
    static Tokens &instance();
    static Tokens *create(QQmlEngine *, QJSEngine *);

    QColor bgRowHover() const;
    QColor barTrack() const;
    QColor fillSubtle() const;
    QColor borderChip() const;
    QColor ghostIcon() const;
    QColor textPrimary() const;
    QColor textSecondary() const;
    QColor textMuted() const;
    QColor accentBlue() const;
    // Behind selected text: the blue a shade short of opaque. The software renderer takes a picture of a
    // page that holds any opaque square (a selection is one) for wholly opaque and fills its clear parts
    // with black, so a page sliding with its text selected would hide what lies under it.
    QColor textSelection() const;
    QColor accentRed() const;
    QColor accentGreen() const;
    QColor accentAmber() const;

    // The hue's fill, and the colour of text or a symbol drawn on that fill.
    QColor color(CategoryHue hue) const;
    QColor onColor(CategoryHue hue) const;
    QList<QColor> hueColors() const;
    QList<QColor> hueOnColors() const;

signals:
    void changed();

private:
    Tokens();
};
