#pragma once

#include "spl/calculator_state.h"
#include "spl/map_request.h"

#include <QImage>
#include <QPoint>

#include <array>
#include <optional>

namespace draw {
class DrawingSurface;
}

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
// height, the user value serving directly as a pixel. Empty when it lies beyond 32-bit pixel coordinates.
std::optional<QPoint> rotationPivot(const MapRequest& request, const draw::DrawingSurface& Picture1,
                                    const draw::DrawingSurface& picDest);

// Clears picDest (Picture44) and copies the whole of picsrc (Picture33) into it, turned by angle radians
// about the centre of the array's top box, then shows it. Picture1 supplies the side view's user height
// for the pivot; the corners' destinations are kept in state.puntsdesti.
void Rotate(CalculatorState& state, const MapRequest& request, draw::DrawingSurface& Picture1,
            draw::DrawingSurface& picDest, draw::DrawingSurface& picsrc, double angle);

// The parallelogram block transfer: maps the source rectangle (0, 0, width, height) onto the parallelogram
// whose upper-left, upper-right and lower-left corners go to points[0], points[1] and points[2], sampling the
// nearest source pixel. Destination pixels whose centres fall outside the parallelogram, or on a source
// pixel outside the source image, are left as they are. Returns false, copying nothing, when the
// parallelogram is flat. The destination's rows are shared among rowThreads (see forEachRow), if any: each
// pixel gets the same source pixel whatever the number of threads.
bool copyParallelogram(QImage& destination, const std::array<QPoint, 3>& points, const QImage& source,
                       int width, int height, QThreadPool* rowThreads = nullptr);

} // namespace spl
