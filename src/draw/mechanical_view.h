#pragma once

#include "model/design.h"

#include <QPointF>

#include <array>
#include <vector>

namespace draw {

class DrawingSurface;

// Not the side view's pi, on purpose: the mechanical view has always turned its boxes with this rounder
// value, and its outlines must land where they always have.
constexpr float mechanicalPi = 3.1416f;

// The corner points of one box's profile in the mechanical view: metres, x to the right (the array faces
// right), y downward from the window's top edge. Each coordinate is held in single precision. A (the upper
// front corner) is where the box hangs from the one above, B the lower front corner, C the lower rear, D the
// upper rear.
using BoxProfile = model::BoxOutline;

// The profiles of the hang's boxes at their stored inclinations, box 1 hung from (2.9, 0.5) and each next box
// from the lower front corner of the one above.
std::vector<BoxProfile> mechanicalProfiles(const model::HangGeometry& hang);
// The profiles of all sixteen positions of the design's hang, in use or not. An inclination that is not a
// number (only a damaged project file holds one) is drawn as 0 degrees.
std::array<BoxProfile, model::mostBoxes> mechanicalProfiles(const model::Design& design);

// The drawing of the mechanical view: clears the surface (user scale 3 x 6 m) and draws the outlines of the
// hang's boxes, four lines each in the foreground colour.
void PintarMecanic(DrawingSurface& surface, const model::HangGeometry& hang);
// The same for the boxes the design has in use.
void PintarMecanic(DrawingSurface& surface, const model::Design& design);

} // namespace draw
