#include "spl/map_rotation.h"

#include "draw/drawing_surface.h"
#include "spl/parallel_rows.h"

#include <cmath>

namespace spl {

double rotationAngle(const MapRequest& request)
{
    const std::optional<double> tilt = request.design.angles(1).value();
    const double maximum = static_cast<double>(request.figures.maximumTilt);
    if (!tilt || maximum == 0)
        return 0;
    return *tilt * 38 / maximum / 100;
}

std::optional<QPoint> RotarPunt(qint32 a, qint32 b, QPoint& c, double D)
{
    const double dx = static_cast<double>(c.x()) - a;
    const double dy = static_cast<double>(c.y()) - b;
    const std::optional<qint32> x = model::toInt32(a + (std::cos(D) * dx - std::sin(D) * dy));
    const std::optional<qint32> y = model::toInt32(b + (std::sin(D) * dx + std::cos(D) * dy));
    if (!x || !y)
        return std::nullopt;
    c = QPoint(*x, *y);
    return c;
}

std::optional<QPoint> rotationPivot(const MapRequest& request, const draw::DrawingSurface& Picture1,
                                    const draw::DrawingSurface& picDest)
{
    // The centre of the top box, metres above the floor, and where it lies in the map frame.
    const float top = request.design.distanciaterra.singleOr0();
    const float c = model::toSingle(static_cast<double>(top) - request.design.box.alturacaixa / 2.0);
    const std::optional<qint32> pivotY =
        model::toInt32(picDest.ScaleHeight() -
                       Picture1.ScaleHeight() * c / (static_cast<double>(request.figures.alturamax) + 1));
    constexpr qint32 pivotX = 18;
    if (!pivotY)
        return std::nullopt;
    return QPoint(pivotX, *pivotY);
}

void Rotate(CalculatorState& state, const MapRequest& request, draw::DrawingSurface& Picture1,
            draw::DrawingSurface& picDest, draw::DrawingSurface& picsrc, double angle)
{
    picDest.Cls();
    const std::optional<qint32> width = model::toInt32(picsrc.Width());
    const std::optional<qint32> height = model::toInt32(picsrc.Height());
    const std::optional<QPoint> pivot = rotationPivot(request, Picture1, picDest);
    if (width && height && pivot) {
        std::array<QPoint, 3> corners = {QPoint(0, 0), QPoint(*width, 0), QPoint(0, *height)};
        bool turned = true;
        for (QPoint& corner : corners)
            turned = RotarPunt(pivot->x(), pivot->y(), corner, angle).has_value() && turned;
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
    // Along a destination row (u, v) moves by a fixed step per pixel.
    const double uStep = by * width / det;
    const double vStep = -ay * height / det;
    const uchar* sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    const int destinationWidth = destination.width();
    // Detached here, on this thread, before the rows write into it side by side.
    uchar* destinationBits = destination.bits();
    const qsizetype destinationStride = destination.bytesPerLine();
    forEachRow(destination.height(), rowThreads, [&](int row) {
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

} // namespace spl
