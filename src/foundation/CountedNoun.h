#pragma once

#include <QString>

// A count with its noun, as English reads it: "1 entry", "0 entries", "12 entries".
class CountedNoun
{
public:
    static QString text(qsizetype count, const QString &one, const QString &many);
};
