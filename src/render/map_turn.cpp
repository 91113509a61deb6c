#include "render/map_turn.h"

#include "draw/drawing_surface.h"
#include "spl/map_rotation.h"
#include "spl/parallel_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {

namespace {

coverage::PixelScale pixelScaleOf(draw::DrawingSurface& surface)
{
    const QImage* image = surface.retainedImage();
    coverage::PixelScale scale;
    scale.origin = {surface.ScaleLeft(), surface.ScaleTop()};
    if (image && surface.ScaleWidth() != 0 && surface.ScaleHeight() != 0)
        scale.perUnit = {image->width() / surface.ScaleWidth(), image->height() / surface.ScaleHeight()};
    return scale;
}

} // namespace

void Rotate(spl::CalculatorState& state, const spl::MapRequest& request, draw::DrawingSurface& Picture1,
            draw::DrawingSurface& picDest, draw::DrawingSurface& picsrc, double angle)
{
    picDest.Cls();
    const std::optional<qint32> width = model::toInt32(picsrc.Width());
    const std::optional<qint32> height = model::toInt32(picsrc.Height());
    const std::optional<QPoint> pivot =
        spl::rotationPivot(request, Picture1.ScaleHeight(), picDest.ScaleHeight());
    if (width && height && pivot) {
        std::array<QPoint, 3> corners = {QPoint(0, 0), QPoint(*width, 0), QPoint(0, *height)};
        bool turned = true;
        for (QPoint& corner : corners)
            turned = spl::RotarPunt(pivot->x(), pivot->y(), corner, angle).has_value() && turned;
        if (turned) {
            state.puntsdesti = corners;
            QImage* destination = picDest.retainedImage();
            const QImage* source = picsrc.retainedImage();
            if (destination && source && destination != source)
                copyParallelogram(*destination, state.puntsdesti, *source, *width, *height,
                                  request.rowThreads);
        }
    }
    picDest.Refresh();
}

bool copyParallelogram(QImage& destination, const std::array<QPoint, 3>& points, const QImage& source,
                       int width, int height, QThreadPool* rowThreads)
{
    if (width <= 0 || height <= 0 || destination.depth() != 32 || source.depth() != 32)
        return false;
    // Source (u, v) in pixels goes to p0 + u / width x (p1 - p0) + v / height x (p2 - p0); each destination
    // pixel centre is taken back through the inverse.
    const double ox = points[0].x();
    const double oy = points[0].y();
    const double ax = static_cast<double>(points[1].x()) - ox;
    const double ay = static_cast<double>(points[1].y()) - oy;
    const double bx = static_cast<double>(points[2].x()) - ox;
    const double by = static_cast<double>(points[2].y()) - oy;
    const double det = ax * by - ay * bx;
    if (det == 0)
        return false;
    const int sourceWidth = std::min(width, source.width());
    const int sourceHeight = std::min(height, source.height());
    // Unturned, a source pixel to a destination pixel (the box-by-box map, whose geometry holds the tilt):
    // each destination pixel's centre goes back to the same pixel of the source, so its rows are copied
    // whole, as the general way below would copy them pixel by pixel.
    if (points == std::array<QPoint, 3>{QPoint(0, 0), QPoint(width, 0), QPoint(0, height)}) {
        const int columns = std::min(sourceWidth, destination.width());
        const int rows = std::min(sourceHeight, destination.height());
        uchar* bits = destination.bits();
        for (int y = 0; y < rows; ++y)
            std::memcpy(bits + y * destination.bytesPerLine(), source.constBits() + y * source.bytesPerLine(),
                        static_cast<std::size_t>(columns) * sizeof(QRgb));
        return true;
    }
    // Along a destination row (u, v) moves by a fixed step per pixel.
    const double uStep = by * width / det;
    const double vStep = -ay * height / det;
    const uchar* sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    const int destinationWidth = destination.width();
    // Detached here, on this thread, before the rows write into it side by side.
    uchar* destinationBits = destination.bits();
    const qsizetype destinationStride = destination.bytesPerLine();
    spl::forEachRow(destination.height(), rowThreads, [&](int row) {
        const int y = row - 1;
        const double dy = y + 0.5 - oy;
        const double dx0 = 0.5 - ox;
        const double u0 = (dx0 * by - dy * bx) * width / det;
        const double v0 = (ax * dy - ay * dx0) * height / det;
        QRgb* out = reinterpret_cast<QRgb*>(destinationBits + y * destinationStride);
        for (int x = 0; x < destinationWidth; ++x) {
            const double u = u0 + x * uStep;
            const double v = v0 + x * vStep;
            if (!(u >= 0 && u < width && v >= 0 && v < height))
                continue;
            const int sx = static_cast<int>(u);
            const int sy = static_cast<int>(v);
            if (sx < sourceWidth && sy < sourceHeight)
                out[x] = reinterpret_cast<const QRgb*>(sourceBits + sy * sourceStride)[sx];
        }
    });
    return true;
}

spl::MapView mapViewOf(const draw::Pictures& pictures)
{
    spl::MapView view;
    draw::DrawingSurface& map = pictures.Picture44;
    view.outer = {map.Width(), map.Height()};
    if (const QImage* image = map.retainedImage())
        view.pixels = image->size();
    view.units = {map.ScaleLeft(), map.ScaleTop(), map.ScaleWidth(), map.ScaleHeight()};
    view.sideUnits = {pictures.Picture1.ScaleWidth(), pictures.Picture1.ScaleHeight()};
    return view;
}

coverage::MapFrame mapFrameOf(const spl::MapRequest& request, const draw::Pictures& pictures, double angle)
{
    spl::MapRequest painted = request;
    painted.view = mapViewOf(pictures);
    coverage::MapFrame frame = coverage::mapFrameOf(painted, angle);
    // Each map picture's own scale: the two need not be alike, and one without an image maps a unit to a
    // pixel.
    frame.shown = pixelScaleOf(pictures.Picture44);
    frame.unturned = pixelScaleOf(pictures.Picture33);
    return frame;
}

} // namespace render
