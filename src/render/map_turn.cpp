#include "render/map_turn.h"

#include "draw/drawing_surface.h"
#include "render/point_painting.h"
#include "spl/map_rotation.h"
#include "spl/parallel_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace render {

namespace {

coverage::PixelScale pixelScaleOf(const draw::DrawingSurface& surface)
{
    const std::optional<QSize> pixels = surface.retainedSize();
    coverage::PixelScale scale;
    scale.origin = {surface.ScaleLeft(), surface.ScaleTop()};
    if (pixels && surface.ScaleWidth() != 0 && surface.ScaleHeight() != 0)
        scale.perUnit = {pixels->width() / surface.ScaleWidth(), pixels->height() / surface.ScaleHeight()};
    return scale;
}

// The first of first..last - 1 where holds(x), a test that fails up to some x and holds from there on;
// last where it never holds.
template <typename Test> int firstHolding(int first, int last, Test holds)
{
    while (first < last) {
        const int middle = first + (last - first) / 2;
        if (holds(middle))
            last = middle;
        else
            first = middle + 1;
    }
    return first;
}

// One destination row taken back into the source: pixel x's centre lies at (u(x), v(x)) there, and the
// pixels begin..end - 1 are those on a source pixel. Along a row u and v move by a fixed step, and
// start + x x step, rounded, never moves against its step, so the pixels inside make one run, found by
// testing the very values the copy reads.
struct TurnedRow
{
    TurnedRow() = default;
    TurnedRow(double uStart, double uStep, double vStart, double vStep, int sourceWidth, int sourceHeight,
              int width)
        : uStart(uStart)
        , uStep(uStep)
        , vStart(vStart)
        , vStep(vStep)
    {
        const auto [uBegin, uEnd] = run([this](int x) { return u(x); }, uStep, sourceWidth, width);
        const auto [vBegin, vEnd] = run([this](int x) { return v(x); }, vStep, sourceHeight, width);
        begin = std::max(uBegin, vBegin);
        end = std::max(begin, std::min(uEnd, vEnd));
    }

    double u(int x) const { return uStart + x * uStep; }
    double v(int x) const { return vStart + x * vStep; }

    // The pixels x of 0..width - 1 where 0 <= at(x) < limit.
    template <typename At> static std::pair<int, int> run(At at, double step, int limit, int width)
    {
        if (step >= 0) {
            const int first = firstHolding(0, width, [&](int x) { return at(x) >= 0; });
            return {first, firstHolding(first, width, [&](int x) { return !(at(x) < limit); })};
        }
        const int first = firstHolding(0, width, [&](int x) { return at(x) < limit; });
        return {first, firstHolding(first, width, [&](int x) { return !(at(x) >= 0); })};
    }

    double uStart = 0;
    double uStep = 0;
    double vStart = 0;
    double vStep = 0;
    int begin = 0;
    int end = 0;
};

} // namespace

std::optional<std::array<QPoint, 3>> turnedCorners(const spl::MapRequest& request,
                                                   const draw::DrawingSurface& Picture1,
                                                   const draw::DrawingSurface& picDest,
                                                   const draw::DrawingSurface& picsrc, double angle)
{
    const std::optional<qint32> width = model::toInt32(picsrc.Width());
    const std::optional<qint32> height = model::toInt32(picsrc.Height());
    const std::optional<QPoint> pivot =
        spl::rotationPivot(request, Picture1.ScaleHeight(), picDest.ScaleHeight());
    if (!width || !height || !pivot)
        return std::nullopt;
    std::array<QPoint, 3> corners = {QPoint(0, 0), QPoint(*width, 0), QPoint(0, *height)};
    bool turned = true;
    for (QPoint& corner : corners)
        turned = spl::RotarPunt(pivot->x(), pivot->y(), corner, angle).has_value() && turned;
    if (!turned)
        return std::nullopt;
    return corners;
}

void Rotate(spl::CalculatorState& state, const spl::MapRequest& request, draw::DrawingSurface& Picture1,
            draw::DrawingSurface& picDest, draw::DrawingSurface& picsrc, double angle)
{
    picDest.Cls();
    if (const std::optional<std::array<QPoint, 3>> corners =
            turnedCorners(request, Picture1, picDest, picsrc, angle)) {
        state.puntsdesti = *corners;
        QImage* destination = picDest.retainedImage();
        const QImage* source = picsrc.retainedImage();
        if (destination && source && destination != source)
            copyParallelogram(*destination, state.puntsdesti, *source, *model::toInt32(picsrc.Width()),
                              *model::toInt32(picsrc.Height()), request.rowThreads);
    }
    picDest.Refresh();
}

void paintLevelPointsAndTurn(spl::CalculatorState& state, const spl::MapRequest& request,
                             draw::Pictures pictures, const ColourScale& scale, double angle)
{
    const std::optional<std::array<QPoint, 3>> corners =
        turnedCorners(request, pictures.Picture1, pictures.Picture44, pictures.Picture33, angle);
    const std::optional<QSize> sourceSize = pictures.Picture33.retainedSize();
    // Both fit in 32 bits where the corners were turned.
    const int width = corners ? *model::toInt32(pictures.Picture33.Width()) : 0;
    const int height = corners ? *model::toInt32(pictures.Picture33.Height()) : 0;
    if (!corners || !sourceSize ||
        *corners != std::array<QPoint, 3>{QPoint(0, 0), QPoint(width, 0), QPoint(0, height)}) {
        paintLevelPoints(state, request, pictures, scale);
        Rotate(state, request, pictures.Picture1, pictures.Picture44, pictures.Picture33, angle);
        return;
    }
    // Unturned onto a picture of its size, each row goes onto the shown picture as soon as it is painted,
    // while it is at hand, instead of in a second pass: the very pixels Rotate would copy there. They are
    // every pixel of it, so it is not cleared first either.
    draw::DrawingSurface& shownPicture = pictures.Picture44;
    QImage* shown = shownPicture.retainedImage();
    if (!shown || shown->depth() != 32 || shown->width() > std::min(width, sourceSize->width()) ||
        shown->height() > std::min(height, sourceSize->height())) {
        paintLevelPoints(state, request, pictures, scale);
        Rotate(state, request, pictures.Picture1, shownPicture, pictures.Picture33, angle);
        return;
    }
    state.puntsdesti = *corners;
    if (!paintLevelPoints(state, request, pictures, scale,
                          RowCopy{*shown, shown->width(), shown->height()})) {
        // Nothing painted: Picture33 as it is, as Rotate would show it.
        shownPicture.Cls();
        shown = shownPicture.retainedImage();
        if (const QImage* source = pictures.Picture33.retainedImage(); shown && source && source != shown)
            copyParallelogram(*shown, *corners, *source, width, height, request.rowThreads);
    }
    shownPicture.Refresh();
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
        // Detached here, on this thread, before the bands of rows are copied side by side.
        uchar* bits = destination.bits();
        const uchar* from = source.constBits();
        constexpr int bandRows = 32;
        spl::forEachRow((rows + bandRows - 1) / bandRows, rowThreads, [&](int band) {
            for (int y = (band - 1) * bandRows; y < std::min(rows, band * bandRows); ++y)
                std::memcpy(bits + y * destination.bytesPerLine(), from + y * source.bytesPerLine(),
                            static_cast<std::size_t>(columns) * sizeof(QRgb));
        });
        return true;
    }
    // Along a destination row (u, v) moves by a fixed step per pixel.
    const double uStep = by * width / det;
    const double vStep = -ay * height / det;
    const uchar* sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    const int destinationWidth = destination.width();
    const int destinationHeight = destination.height();
    // Detached here, on this thread, before the rows write into it side by side.
    uchar* destinationBits = destination.bits();
    const qsizetype destinationStride = destination.bytesPerLine();
    // A block of rows is copied a few dozen columns at a time, so that the source pixels a turned stretch
    // reads are still at hand for the rows under it: a whole turned row crosses a hundred source rows.
    constexpr int blockRows = 16;
    constexpr int tileColumns = 64;
    const int blocks = (destinationHeight + blockRows - 1) / blockRows;
    spl::forEachRow(blocks, rowThreads, [&](int block) {
        const int firstRow = (block - 1) * blockRows;
        const int rows = std::min(blockRows, destinationHeight - firstRow);
        std::array<TurnedRow, blockRows> turned;
        for (int r = 0; r < rows; ++r) {
            const int y = firstRow + r;
            const double dy = y + 0.5 - oy;
            const double dx0 = 0.5 - ox;
            turned[static_cast<std::size_t>(r)] =
                TurnedRow((dx0 * by - dy * bx) * width / det, uStep, (ax * dy - ay * dx0) * height / det,
                          vStep, sourceWidth, sourceHeight, destinationWidth);
        }
        for (int column = 0; column < destinationWidth; column += tileColumns) {
            for (int r = 0; r < rows; ++r) {
                const TurnedRow& row = turned[static_cast<std::size_t>(r)];
                QRgb* out = reinterpret_cast<QRgb*>(destinationBits + (firstRow + r) * destinationStride);
                const int end = std::min(row.end, column + tileColumns);
                for (int x = std::max(row.begin, column); x < end; ++x) {
                    const int sx = static_cast<int>(row.u(x));
                    const int sy = static_cast<int>(row.v(x));
                    out[x] = reinterpret_cast<const QRgb*>(sourceBits + sy * sourceStride)[sx];
                }
            }
        }
    });
    return true;
}

spl::MapView mapViewOf(const draw::Pictures& pictures)
{
    spl::MapView view;
    draw::DrawingSurface& map = pictures.Picture44;
    view.outer = {map.Width(), map.Height()};
    if (const std::optional<QSize> pixels = map.retainedSize())
        view.pixels = *pixels;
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
