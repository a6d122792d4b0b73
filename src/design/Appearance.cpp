#include "Appearance.h"

#include <QJSEngine>

Appearance &Appearance::instance()
{
    static Appearance appearance;
    return appearance;
}

Appearance *Appearance::create(QQmlEngine *, QJSEngine *)
{
    Appearance *appearance = &instance();
    // Every engine shares the process-wide flag; none of them may delete it.
    QJSEngine::setObjectOwnership(appearance, QJSEngine::CppOwnership);
    return appearance;
}

void Appearance::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit darkChanged();
}
