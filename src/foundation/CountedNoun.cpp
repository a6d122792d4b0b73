/*
 * Writes ungrouped digits, as in "1200 entries"; only exactly 1 takes the singular.
 */
#include "CountedNoun.h"

QString CountedNoun::text(qsizetype count, const QString &one, const QString &many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}
