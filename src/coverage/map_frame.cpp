#include "coverage/map_frame.h"

#include "model/numeric.h"
#include "spl/map_rotation.h"

#include <cmath>

namespace coverage {

namespace {

PixelScale pixelScaleOf(const spl::MapView& view)
{
    PixelScale scale;
    scale.origin = view.units.topLeft();
    if (!view.pixels.isEmpty() && view.units.width() != 0 && view.units.height() != 0)
        scale.perUnit = {view.pixels.width() / view.units.width(),
                         view.pixels.height() / view.units.height()};
    return scale;
}

} // namespace

QPointF PixelScale::toPixels(QPointF user) const
{
    return {(user.x() - origin.x()) * perUnit.x(), (user.y() - origin.y()) * perUnit.y()};
}

QPointF PixelScale::toUser(QPointF pixels) const
{
    return {origin.x() + pixels.x() / perUnit.x(), origin.y() + pixels.y() / perUnit.y()};
}

QPointF MapFrame::toMapUnits(double x, double z) const
{
    return {offsetmax == 0 ? 0.0 : x * W1 / offsetmax, H44 - z * H1 / (alturamax + 1)};
}

QPointF MapFrame::toMetres(QPointF mapUnits) const
{
    return {mapUnits.x() * offsetmax / W1, (H44 - mapUnits.y()) * (alturamax + 1) / H1};
}

QPointF MapFrame::unturn(double x, double z) const
{
    // Not turned: the point is read where it lies, exactly as the unturned grid holds it.
    if (angle == 0)
        return {x, z};
    const QPointF shownPixel = shown.toPixels(toMapUnits(x, z));
    // The inverse of the turn the shown map was copied with: by minus the angle about the same pivot.
    const double dx = shownPixel.x() - pivot.x();
    const double dy = shownPixel.y() - pivot.y();
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const QPointF unturnedPixel(pivot.x() + c * dx + s * dy, pivot.y() - s * dx + c * dy);
    return toMetres(unturned.toUser(unturnedPixel));
}

MapFrame mapFrameOf(const spl::MapRequest& request, double angle)
{
    const spl::MapView& view = request.view;
    MapFrame frame;
    // Held in single precision, as the side view's redraw holds them.
    frame.offsetmax = request.figures.offsetmax;
    frame.alturamax = request.figures.alturamax;
    frame.W1 = model::toSingle(view.sideUnits.width());
    frame.H1 = model::toSingle(view.sideUnits.height());
    frame.H44 = model::toSingle(view.units.height());
    frame.shown = pixelScaleOf(view);
    frame.unturned = frame.shown;
    const std::optional<QPoint> pivot =
        spl::rotationPivot(request, view.sideUnits.height(), view.units.height());
    // Without a pivot Rotate copied nothing: the map is shown as computed.
    frame.pivot = pivot.value_or(QPoint(18, 0));
    frame.angle = pivot ? angle : 0;
    return frame;
}

} // namespace coverage
