#pragma once

#include <QString>

// A count with its noun as English reads it: "1 entry", "2 entries", "0 entries".
inline QString countedText(qsizetype count, const QString &one, const QString &many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}
