/*
 * Computes each colour on request by giving Appearance a dark and a light variant, in that order.
 * Nothing is cached, so a change of appearance only has to emit changed() for QML bindings to read
 * the new values. C++ and every QML engine use the one object from instance().
 */
#include "SystemColors.h"

#include "Appearance.h"

#include "QmlSingleton.h"

namespace {

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}
QColor black(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}

} // namespace

SystemColors::SystemColors()
{
    // One signal serves all the colour properties, so each binding on them is evaluated again when
    // the appearance switches.
    connect(&Appearance::instance(), &Appearance::darkChanged, this, &SystemColors::changed);
}

SystemColors &SystemColors::instance()
{
    static SystemColors colors;
    return colors;
}

SystemColors *SystemColors::create(QQmlEngine *, QJSEngine *)
{
    return sharedWithQml(instance());
}

// The label levels are translucent white or black, so what lies behind them shows through and
// affects the final shade.
QColor SystemColors::primary() const
{
    return Appearance::instance().resolve(white(0.85), black(0.85));
}
QColor SystemColors::secondary() const
{
    return Appearance::instance().resolve(white(0.55), black(0.5));
}
QColor SystemColors::tertiary() const
{
    return Appearance::instance().resolve(white(0.25), black(0.26));
}
QColor SystemColors::quaternary() const
{
    return Appearance::instance().resolve(white(0.1), black(0.1));
}
QColor SystemColors::quinaryFill() const
{
    return Appearance::instance().resolve(white(0.05), black(0.05));
}
// QColor built from a plain 0xRRGGBB number is opaque; no alpha byte is needed.
QColor SystemColors::red() const
{
    return Appearance::instance().resolve(QColor(0xFF453A), QColor(0xFF3B30));
}
QColor SystemColors::green() const
{
    return Appearance::instance().resolve(QColor(0x32D74B), QColor(0x28CD41));
}
QColor SystemColors::blue() const
{
    return Appearance::instance().resolve(QColor(0x0A84FF), QColor(0x007AFF));
}
QColor SystemColors::orange() const
{
    return Appearance::instance().resolve(QColor(0xFF9F0A), QColor(0xFF9500));
}
QColor SystemColors::windowBackground() const
{
    return Appearance::instance().resolve(QColor(0x323232), QColor(0xECECEC));
}

QColor SystemColors::toolTipBackground() const
{
    return Appearance::instance().resolve(QColor(0x3A3A3A), QColor(0xFFFFFF));
}
