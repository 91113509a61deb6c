#pragma once

#include "model/rigging_text.h"

#include <QPointF>
#include <QRgb>

namespace draw {

class DrawingSurface;

constexpr QRgb riggingChainColour = qRgb(192, 0, 0);  // the motors' chains from the chosen picks
constexpr QRgb riggingCentreColour = qRgb(0, 0, 192); // the centre of gravity and its plumb line

// A point of the side view (metres, x toward the audience, y above the floor) in the mechanical view's
// frame: metres, x to the right, y downward from the window's top edge, box 1 hung from (2.9, 0.5).
QPointF mechanicalPoint(const model::Rigging& rigging, QPointF sideView);

// Draws over the mechanical view's boxes: the frame on box 1 (a line three pixels wide), a tick for each of
// its pick points, the chain straight up from the chosen pick (one point) or from the front and rear picks
// (two points) to the window's top edge, and the whole array's centre of gravity as a cross with its plumb
// line up to that edge. Where the plumb line crosses the frame lies the pick for the design's tilt.
void drawRigging(DrawingSurface& surface, const model::Rigging& rigging, const model::RiggingChoice& choice);

} // namespace draw
