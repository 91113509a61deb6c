#pragma once

#include "spl/calculator_state.h"
#include "spl/map_request.h"

#include <QPoint>

#include <optional>

namespace spl {

// The angle (radians, clockwise on the screen) by which the map is turned: box 1's tilt x 38 / the
// maximum tilt for a flat audience (Text14) / 100, so that aiming at the far end turns it by 0.38. A maximum
// tilt of 0 would divide by zero: the map is then not turned.
double rotationAngle(const MapRequest& request);

// Turns the point c (pixels, y downward) by D radians about (a, b), each coordinate taken to the nearest
// integer, halves to even. Leaves the turned point in c and returns it; leaves c alone and returns nothing
// when the turned point lies beyond 32-bit pixel coordinates.
std::optional<QPoint> RotarPunt(qint32 a, qint32 b, QPoint& c, double D);

// The pixel of the shown map the rotation turns about: x 18, y the top box's centre in the map frame's user
// height, the user value serving directly as a pixel. sideHeight and mapHeight are the side view's and the
// map pictures' user heights as the map is turned. Empty when it lies beyond 32-bit pixel coordinates.
std::optional<QPoint> rotationPivot(const MapRequest& request, double sideHeight, double mapHeight);

} // namespace spl
