/*
 * Keeps one appearance object for C++ and QML alike, and signals only when the flag really
 * changes.
 */
#include "Appearance.h"

#include "QmlSingleton.h"

Appearance &Appearance::instance()
{
    static Appearance appearance;
    return appearance;
}

Appearance *Appearance::create(QQmlEngine *, QJSEngine *)
{
    return sharedWithQml(instance());
}

void Appearance::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit darkChanged();
}
