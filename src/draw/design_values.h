#pragma once

#include "model/design.h"
#include "model/numeric.h"

namespace draw {

// One audience area in metres, as the side view reads it: near end at distance D and height Z1, far end at
// D + L and height Z2.
struct AreaValues
{
    float D = 0;  // distancia
    float L = 0;  // llargada
    float Z1 = 0; // elevacioz1
    float Z2 = 0; // elevacioz2
};

// The design's audience as one redraw reads it, in the precisions the side view computes in (the boxes it
// reads from the hang's geometry). A value that is not a
// number counts as 0: the fields refuse such texts, but a damaged project file or a path that skips the
// field check can still bring one here, and a redraw must never stop on it.
struct DesignValues
{
    double H = 0; // distanciaterra, metres, in double precision as every side-view reader takes it
    model::IndexedFrom1<AreaValues, model::mostAreas> areas;
    int areaCount = 1; // areas shown, seleccio + 1, 1..3
};

DesignValues readDesignValues(const model::Design& design);

} // namespace draw
