/*
 * Supplies the palette: each getter asks Appearance to choose between a dark and a light variant,
 * passed in that order, at the moment of the call. Category hues map to a fill through color() and
 * to what is drawn on that fill through onColor(), and two list getters offer the same for all
 * hues by index. The single shared object holds no colours, so emitting changed() is enough to
 * refresh the bindings.
 */
#include "Tokens.h"

#include "Appearance.h"

#include "QmlSingleton.h"

namespace {

// Relies on gray being the last enumerator and on the values running from 0 without gaps. A hue
// added after gray would be left out of both lists.
constexpr int hueCount = static_cast<int>(CategoryHue::gray) + 1;

QColor white(double opacity = 1)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}
QColor black(double opacity = 1)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}

} // namespace

Tokens::Tokens()
{
    // Forwards the switch between dark and light as this object's own signal, which makes bindings
    // call the getters again.
    connect(&Appearance::instance(), &Appearance::darkChanged, this, &Tokens::changed);
}

Tokens &Tokens::instance()
{
    static Tokens tokens;
    return tokens;
}

Tokens *Tokens::create(QQmlEngine *, QJSEngine *)
{
    return sharedWithQml(instance());
}

QColor Tokens::bgRowHover() const
{
    return Appearance::instance().resolve(white(0.06), black(0.06));
}
QColor Tokens::barTrack() const
{
    return Appearance::instance().resolve(white(0.08), black(0.09));
}
QColor Tokens::fillSubtle() const
{
    return Appearance::instance().resolve(white(0.04), black(0.05));
}
QColor Tokens::borderChip() const
{
    return Appearance::instance().resolve(white(0.15), black(0.12));
}
QColor Tokens::ghostIcon() const
{
    return Appearance::instance().resolve(white(0.20), black(0.22));
}
QColor Tokens::textPrimary() const
{
    return Appearance::instance().resolve(white(), black());
}
QColor Tokens::textSecondary() const
{
    return Appearance::instance().resolve(white(0.55), black(0.62));
}
QColor Tokens::textMuted() const
{
    return Appearance::instance().resolve(white(0.35), black(0.42));
}
QColor Tokens::accentBlue() const
{
    return Appearance::instance().resolve(QColor(0x2F6BFF), QColor(0x1B4EDB));
}
// Follows accentBlue() in both appearances, with an alpha of 254 out of 255, just short of opaque.
QColor Tokens::textSelection() const
{
    QColor color = accentBlue();
    color.setAlpha(254);
    return color;
}
QColor Tokens::accentRed() const
{
    return Appearance::instance().resolve(QColor(0xE2574C), QColor(0xBE372E));
}
QColor Tokens::accentGreen() const
{
    return Appearance::instance().resolve(QColor(0x3DBE6B), QColor(0x188042));
}
QColor Tokens::accentAmber() const
{
    return Appearance::instance().resolve(QColor(0xE2A33D), QColor(0x94680E));
}

// Four hues reuse the accent colours, so changing an accent also changes its category.
QColor Tokens::color(CategoryHue hue) const
{
    switch (hue) {
    case CategoryHue::coral:
        return accentRed();
    case CategoryHue::amber:
        return accentAmber();
    case CategoryHue::blue:
        return accentBlue();
    case CategoryHue::green:
        return accentGreen();
    case CategoryHue::teal:
        return Appearance::instance().resolve(QColor(0x0CA678), QColor(0x097A58));
    case CategoryHue::violet:
        return Appearance::instance().resolve(QColor(0x845EF7), QColor(0x603CCD));
    case CategoryHue::pink:
        return Appearance::instance().resolve(QColor(0xE64980), QColor(0xBC2A60));
    // Gray shares the final return with any value outside the enumeration, so every input yields a
    // colour.
    case CategoryHue::gray:
        break;
    }
    return Appearance::instance().resolve(QColor(0x868E96), QColor(0x58626E));
}

// In the dark appearance amber and gray get a near-black of about #212121; every other case is
// white.
QColor Tokens::onColor(CategoryHue hue) const
{
    // White reads poorly on the light amber and grey fills of the dark appearance.
    if (hue == CategoryHue::amber || hue == CategoryHue::gray)
        return Appearance::instance().resolve(QColor::fromRgbF(0.13f, 0.13f, 0.13f), white());
    return white();
}

// The position in the list is the hue's numeric value, and hueOnColors() uses the same order, so
// one index finds a fill and its matching foreground. The list is a snapshot and has to be fetched
// again after changed().
QList<QColor> Tokens::hueColors() const
{
    QList<QColor> colors;
    for (int hue = 0; hue < hueCount; ++hue)
        colors.append(color(CategoryHue(hue)));
    return colors;
}

QList<QColor> Tokens::hueOnColors() const
{
    QList<QColor> colors;
    for (int hue = 0; hue < hueCount; ++hue)
        colors.append(onColor(CategoryHue(hue)));
    return colors;
}
