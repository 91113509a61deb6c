/*
 * Derives a map's turning angle and pivot from the request and turns one point about given
 * coordinates; a coordinate that does not convert gives an empty result.
 */
#include "spl/map_rotation.h"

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
    // With y downward a positive D turns clockwise: about (0, 0), a quarter turn takes (10, 0) to
    // (0, 10).
    const std::optional<qint32> x = model::toInt32(a + (std::cos(D) * dx - std::sin(D) * dy));
    const std::optional<qint32> y = model::toInt32(b + (std::sin(D) * dx + std::cos(D) * dy));
    if (!x || !y)
        return std::nullopt;
    c = QPoint(*x, *y);
    return c;
}

std::optional<QPoint> rotationPivot(const MapRequest& request, double sideHeight, double mapHeight)
{
    // The centre of the top box, metres above the floor, and where it lies in the map frame.
    const float top = request.design.distanciaterra.singleOr0();
    const float c = model::toSingle(static_cast<double>(top) - request.design.box.alturacaixa / 2.0);
    // Height is scaled to the frame and measured up from its bottom: 118 and 212.4 high, c 5 and
    // alturamax 9 give 212.4 - 59 = 153.4, so 153.
    const std::optional<qint32> pivotY =
        model::toInt32(mapHeight - sideHeight * c / (static_cast<double>(request.figures.alturamax) + 1));
    constexpr qint32 pivotX = 18;
    if (!pivotY)
        return std::nullopt;
    return QPoint(pivotX, *pivotY);
}

} // namespace spl
