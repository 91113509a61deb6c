#include "draw/coverage_rays.h"

#include "draw/drawing_surface.h"

#include <algorithm>
#include <cmath>

namespace draw {

namespace {

using model::toSingle;

constexpr QRgb red = qRgb(255, 0, 0);

// Every ray and dot goes to Picture33 first, then to Picture44 with the same arguments.
void drawRay(Pictures pictures, QPointF start, QPointF end)
{
    pictures.Picture33.Line(start, end, red);
    pictures.Picture44.Line(start, end, red);
}

void markLanding(Pictures pictures, QPointF point)
{
    pictures.Picture33.PSet(point, red);
    pictures.Picture44.PSet(point, red);
}

double wide(float value)
{
    return static_cast<double>(value);
}

} // namespace

// Expressions are evaluated in double precision and every stored value is rounded to single. Metres have x
// from the hanging point toward the audience and y above the floor; the map frame is the map pictures'.
void CoverageRays::PintarRaig(const DesignValues& values, const model::HangGeometry& hang,
                              const AreaGeometry& areaGeometry, const SideViewScale& scale, Pictures pictures)
{
    const auto& areas = values.areas;
    model::IndexedFrom1<float, 3> E; // far end of each area, metres
    for (int a = 1; a <= 3; ++a)
        E(a) = toSingle(wide(areas(a).D) + wide(areas(a).L));
    setDrawWidth(pictures, 1);

    for (int k = 1; k <= model::mostBoxes; ++k)
        m_landings(k) = {};
    RayMetres metres;
    aimRays(hang, scale, metres);

    // With every area on the floor, area 1 takes no part in the landing and box 1's ray is drawn as it is.
    const double zSum = wide(areas(1).Z2) + wide(areas(1).Z1) + wide(areas(2).Z1) + wide(areas(2).Z2) +
                        wide(areas(3).Z1) + wide(areas(3).Z2);
    const int s = toSingle(zSum) != 0 ? 1 : 2;
    if (s == 2)
        drawRay(pictures, {x1raig(1), y1raig(1)}, {x2raig(1), y2raig(1)});

    const bool noExtent = E(1) == 0 || toSingle(wide(E(2)) + wide(E(1))) == 0 ||
                          toSingle(wide(E(2)) + wide(E(1)) + wide(E(3))) == 0;
    const int boxes = std::min(hang.boxCount(), model::mostBoxes);
    for (int k = s; k <= boxes; ++k) {
        landRay(k, s, values, E, metres.x1(k), areaGeometry, scale);
        drawLandedRay(k, noExtent, scale, pictures);
    }
}

void CoverageRays::aimRays(const model::HangGeometry& hang, const SideViewScale& scale, RayMetres& metres)
{
    const double H = hang.hangingHeight();
    const double offsetmax = wide(scale.offsetmax);
    for (int k = 1; k <= std::min(hang.boxCount(), model::mostBoxes); ++k) {
        const model::BoxPlacement& box = hang.aimed(k);
        // The centre of box k's front face, (-Sx, height), and its inclination theta, the running sum of the
        // angle lists.
        const double Sx = -box.frontMiddle.x();
        const double height = box.frontMiddle.y();
        const double theta = box.inclination;
        const double radians = model::radians(theta);
        const double t = Sx * std::tan(radians);
        caigudaraig(k) = toSingle((Sx + offsetmax) * std::tan(radians));
        endRay(k, H, Sx, height, theta, scale, metres);

        // Where the ray crosses the plane of the hanging point.
        x1raig(k) = 0;
        metres.x1(k) = 0;
        metres.y1(k) = toSingle(height - t);
        y1raig(k) = toSingle(scale.mapY(height - t));

        setRayLine(k, metres);
    }
}

void CoverageRays::endRay(int k, double H, double Sx, double height, double theta, const SideViewScale& scale,
                          RayMetres& metres)
{
    if (toSingle(height) >= caigudaraig(k)) {
        // At or above the floor at the far edge: the ray leaves the view there.
        const double farHeight = height - wide(caigudaraig(k));
        x2raig(k) = scale.W1;
        metres.x2(k) = scale.offsetmax;
        metres.y2(k) = toSingle(farHeight);
        y2raig(k) = toSingle(scale.mapY(farHeight));
    } else if (H != 0) {
        // It meets the floor first. A level ray can only get here from a box below the floor; it is given a
        // tenth of a degree so that it meets the floor somewhere.
        const double floorAngle = theta == 0 ? 0.1 : theta;
        const double xf = height / std::tan(model::radians(floorAngle)) - Sx;
        x2raig(k) = toSingle(scale.mapX(xf));
        metres.x2(k) = toSingle(xf);
        y2raig(k) = scale.H44;
        metres.y2(k) = 0;
    }
    // With the array at floor height the ray keeps the map-frame end of the previous redraw, and its metre
    // end stays (0, 0), so its line counts as vertical at x = 0.
}

void CoverageRays::setRayLine(int k, const RayMetres& metres)
{
    if (metres.x1(k) == metres.x2(k)) {
        xraigvertical(k) = metres.x1(k);
        raigvertical(k) = true;
        raighoritzontal(k) = false;
    } else if (metres.y1(k) == metres.y2(k)) {
        yraighoritzontal(k) = metres.y2(k);
        raigvertical(k) = false;
        raighoritzontal(k) = true;
    } else {
        pendentraig(k) =
            toSingle((wide(metres.y2(k)) - wide(metres.y1(k))) / (wide(metres.x2(k)) - wide(metres.x1(k))));
        ordenadaraig(k) = toSingle(wide(metres.y1(k)) - wide(pendentraig(k)) * wide(metres.x1(k)));
        raigvertical(k) = false;
        raighoritzontal(k) = false;
    }
}

// A later landing replaces an earlier one, except where the ray already met a nearer area standing higher
// than the later landing: then it stops at the nearer one.
void CoverageRays::landRay(int k, int s, const DesignValues& values, const model::IndexedFrom1<float, 3>& E,
                           float startX, const AreaGeometry& areaGeometry, const SideViewScale& scale)
{
    const auto& areas = values.areas;
    Landing onArea1;    // this box's landing on area 1, when it had one
    Landing afterArea2; // where the ray ended once area 2 had been tested
    auto backToArea1 = [&] {
        if (areas(1).Z2 > ytallraig(k) && ytallraig(k) <= y2raigintermig2 && x2raig(k) > x2raigintermig &&
            Heentrat) {
            x2raig(k) = x2raigintermig;
            y2raig(k) = y2raigintermig;
            m_landings(k) = onArea1;
        }
    };
    for (int a = s; a <= values.areaCount; ++a) {
        meet(k, areaGeometry.line(a));
        const bool landed = land(k, areas(a), E(a), startX, scale);
        if (landed)
            m_landings(k) = {a, xtallraig(k), ytallraig(k)};
        if (a == 1 && landed) {
            x2raigintermig = x2raig(k);
            y2raigintermig = y2raig(k);
            y2raigintermig2 = ytallraig(k);
            Heentrat = true;
            onArea1 = m_landings(k);
        } else if (a == 2) {
            if (landed)
                backToArea1();
            x2raigintermig3 = x2raig(k);
            y2raigintermig3 = y2raig(k);
            y2raigintermig4 = ytallraig(k);
            Heentratarea2 = true;
            afterArea2 = m_landings(k);
        } else if (a == 3 && landed) {
            if (areas(2).Z2 > ytallraig(k) && ytallraig(k) <= y2raigintermig4 &&
                x2raig(k) > x2raigintermig3 && Heentratarea2) {
                x2raig(k) = x2raigintermig3;
                y2raig(k) = y2raigintermig3;
                m_landings(k) = afterArea2;
            }
            backToArea1();
        }
    }
    Heentrat = false;
}

void CoverageRays::drawLandedRay(int k, bool noExtent, const SideViewScale& scale, Pictures pictures)
{
    setDrawWidth(pictures, 5);
    if (x2raig(k) != scale.W1) {
        // Without audience extent there is no horizontal scale to place the end by.
        if (noExtent)
            x2raig(k) = 0;
        markLanding(pictures, {x2raig(k), y2raig(k)});
    }
    setDrawWidth(pictures, 1);
    drawRay(pictures, {x1raig(k), y1raig(k)}, {x2raig(k), y2raig(k)});
}

// Parallel lines have no meeting point; the point then keeps the value it last held, from an earlier area of
// this box or from an earlier redraw. A zero divisor (equal slopes, or a slope that rounded to 0) counts as
// parallel.
void CoverageRays::meet(int k, const AreaLine& area)
{
    if (raigvertical(k)) {
        if (area.areavertical)
            return;
        xtallraig(k) = xraigvertical(k);
        ytallraig(k) =
            area.areahoritzontal
                ? area.yareahoritzontal
                : toSingle(wide(area.pendentarea) * wide(xraigvertical(k)) + wide(area.ordenadaarea));
    } else if (raighoritzontal(k)) {
        if (area.areahoritzontal)
            return;
        if (area.areavertical) {
            xtallraig(k) = area.xareavertical;
        } else {
            if (area.pendentarea == 0)
                return;
            xtallraig(k) =
                toSingle((wide(yraighoritzontal(k)) - wide(area.ordenadaarea)) / wide(area.pendentarea));
        }
        ytallraig(k) = yraighoritzontal(k);
    } else if (area.areavertical) {
        xtallraig(k) = area.xareavertical;
        ytallraig(k) = toSingle(wide(pendentraig(k)) * wide(area.xareavertical) + wide(ordenadaraig(k)));
    } else if (area.areahoritzontal) {
        if (pendentraig(k) == 0)
            return;
        xtallraig(k) = toSingle((wide(area.yareahoritzontal) - wide(ordenadaraig(k))) / wide(pendentraig(k)));
        ytallraig(k) = area.yareahoritzontal;
    } else {
        if (area.pendentarea == pendentraig(k))
            return;
        xtallraig(k) = toSingle((wide(ordenadaraig(k)) - wide(area.ordenadaarea)) /
                                (wide(area.pendentarea) - wide(pendentraig(k))));
        ytallraig(k) = toSingle(wide(area.pendentarea) * wide(xtallraig(k)) + wide(area.ordenadaarea));
    }
}

// Every comparison is inclusive: a ray that meets an area exactly at an end, or at its lowest or highest
// point, lands there.
bool CoverageRays::land(int k, const AreaValues& area, float farEnd, float startX, const SideViewScale& scale)
{
    const float x = xtallraig(k);
    const float y = ytallraig(k);
    if (!(area.D <= x && x <= farEnd && area.Z1 <= y && y <= area.Z2 && startX <= x))
        return false;
    x2raig(k) = toSingle(scale.mapX(wide(x)));
    y2raig(k) = toSingle(scale.mapY(wide(y)));
    return true;
}

} // namespace draw
