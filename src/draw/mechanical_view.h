#pragma once

#include "model/design.h"

#include <QPointF>

#include <array>

namespace draw {

class DrawingSurface;

// Not the side view's pi, on purpose: the mechanical view has always turned its boxes with this rounder
// value, and its outlines must land where they always have.
constexpr float mechanicalPi = 3.1416f;

// The corner points of one box's profile in the mechanical view: metres, x to the right (the array faces
// right), y downward from the window's top edge. Each coordinate is held in single precision.
struct BoxProfile
{
    QPointF A; // upper front corner, where the box hangs from the one above
    QPointF B; // lower front corner
    QPointF C; // lower rear corner
    QPointF D; // upper rear corner
};

// The profiles of all sixteen boxes, box 1 hung from (2.9, 0.5) and each next box from the lower front corner
// of the one above, turned by its absolute inclination anglescaixes(k) in degrees. An inclination that is not
// a number (only a damaged project file holds one) is drawn as 0 degrees.
std::array<BoxProfile, model::mostBoxes> mechanicalProfiles(const model::Design& design);

// The drawing of the mechanical view: clears the surface (user scale 3 x 6 m) and draws the outlines of the
// boxes in use, four lines each in the foreground colour.
void PintarMecanic(DrawingSurface& surface, const model::Design& design);

} // namespace draw
