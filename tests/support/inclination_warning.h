#pragma once

#include <QString>

// The warning a load gives when box `box` (the first in use to do so) is stored at an inclination apart from
// its angle choices, both given as the message writes them.
inline QString inclinationWarning(int box, const QString& stored, const QString& choices)
{
    return QStringLiteral(
               "Box %1 is stored at an inclination of %2\u00b0 while its angle choices add up to %3\u00b0: "
               "the boxes are drawn at the stored inclinations, the rays and the map follow the angle "
               "choices")
        .arg(box)
        .arg(stored, choices);
}
