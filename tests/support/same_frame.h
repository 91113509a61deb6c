#pragma once

#include "coverage/map_frame.h"

// Whether two map frames take every point to the same place, field for field and bit for bit.
inline bool sameFrame(const coverage::MapFrame& a, const coverage::MapFrame& b)
{
    return a.offsetmax == b.offsetmax && a.alturamax == b.alturamax && a.W1 == b.W1 && a.H1 == b.H1 &&
           a.H44 == b.H44 && a.shown.origin == b.shown.origin && a.shown.perUnit == b.shown.perUnit &&
           a.unturned.origin == b.unturned.origin && a.unturned.perUnit == b.unturned.perUnit &&
           a.pivot == b.pivot && a.angle == b.angle;
}
