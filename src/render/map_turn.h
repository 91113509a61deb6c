#pragma once

#include "coverage/map_frame.h"
#include "draw/pictures.h"
#include "render/map_colours.h"
#include "spl/calculator_state.h"
#include "spl/map_request.h"

#include <QImage>
#include <QPoint>

#include <array>
#include <optional>

class QThreadPool;

namespace draw {
class DrawingSurface;
}

namespace render {

// Clears picDest (Picture44) and copies the whole of picsrc (Picture33) into it, turned by angle radians
// about the centre of the array's top box, then shows it. Picture1 supplies the side view's user height
// for the pivot; the corners' destinations are kept in state.puntsdesti.
void Rotate(spl::CalculatorState& state, const spl::MapRequest& request, draw::DrawingSurface& Picture1,
            draw::DrawingSurface& picDest, draw::DrawingSurface& picsrc, double angle);

// Where Rotate sends the corners of picsrc's image, (0, 0), (width, 0) and (0, height): none where it turns
// nothing, for a size or a pivot out of range or a corner turned out of range.
std::optional<std::array<QPoint, 3>> turnedCorners(const spl::MapRequest& request,
                                                   const draw::DrawingSurface& Picture1,
                                                   const draw::DrawingSurface& picDest,
                                                   const draw::DrawingSurface& picsrc, double angle);

// The map painted cell by cell into Picture33 (paintLevelPoints), then shown on Picture44 as Rotate shows
// it, turned by angle radians: pixel for pixel the pictures those two calls leave.
void paintLevelPointsAndTurn(spl::CalculatorState& state, const spl::MapRequest& request,
                             draw::Pictures pictures, const ColourScale& scale, double angle);

// The parallelogram block transfer: maps the source rectangle (0, 0, width, height) onto the parallelogram
// whose upper-left, upper-right and lower-left corners go to points[0], points[1] and points[2], sampling the
// nearest source pixel. Destination pixels whose centres fall outside the parallelogram, or on a source
// pixel outside the source image, are left as they are. Returns false, copying nothing, when the
// parallelogram is flat. The destination's rows are shared among rowThreads (see spl::forEachRow), if any:
// each pixel gets the same source pixel whatever the number of threads.
bool copyParallelogram(QImage& destination, const std::array<QPoint, 3>& points, const QImage& source,
                       int width, int height, QThreadPool* rowThreads = nullptr);

// The frame of the pictures as a map is painted into them: their sizes and user units, the map pictures'
// user height the painting leaves them at.
spl::MapView mapViewOf(const draw::Pictures& pictures);

// The frame of a run that has just painted and turned its map into pictures, by angle radians.
coverage::MapFrame mapFrameOf(const spl::MapRequest& request, const draw::Pictures& pictures, double angle);

} // namespace render
