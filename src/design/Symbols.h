#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Symbol names, as the records store them and the screens name them, drawn with glyphs of the embedded
// Material Icons font. A name the table does not know draws as "tag".
class Symbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    using QObject::QObject;

    static const QString fontResource;

    // Every name the table maps.
    static QStringList names();
    static char32_t codepoint(const QString &name);
    // The text that draws the symbol in fontFamily().
    Q_INVOKABLE QString glyph(const QString &name) const;
    // Loads the embedded font on first use.
    QString fontFamily() const;
};
