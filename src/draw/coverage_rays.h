#pragma once

#include "draw/area_geometry.h"
#include "draw/design_values.h"
#include "draw/pictures.h"
#include "draw/side_view_scale.h"
#include "model/hang_geometry.h"
#include "model/numeric.h"

namespace draw {

// The coverage rays: one per box, from the centre of its front face along its inclination to where it lands
// on an audience area, meets the floor or leaves the view, drawn red into the two map pictures. Owned by the
// side view for the whole run, because the rays depend on what earlier redraws left behind: the per-box
// arrays are never cleared, a meeting point with a parallel line keeps its last value, and with the array at
// floor height a ray keeps the end it had. The landing rules rely on that, so nothing here is reset.
class CoverageRays
{
public:
    // Where a box's ray ended at the last redraw: the area it landed on (1..3), or 0 when it misses the
    // audience (it meets the floor, or leaves the view); the point in metres, x from the hanging point.
    struct Landing
    {
        int area = 0;
        float x = 0;
        float y = 0;
    };

    // Casts and draws the rays of the hang's boxes, each from the middle of its front face at the running
    // sum of the angle choices, against the areas shown, whose lines the area routine of this redraw has just
    // stored. Leaves a line width of 1 on all three pictures.
    void PintarRaig(const DesignValues& values, const model::HangGeometry& hang,
                    const AreaGeometry& areaGeometry, const SideViewScale& scale, Pictures pictures);

    // Box k's landing (k = 1..16) at the last call; boxes beyond that call's count miss.
    const Landing& landing(int k) const { return m_landings(k); }

private:
    template <typename T> using PerBox = model::IndexedFrom1<T, model::mostBoxes>;

    // One call's own ends of the rays in metres before any landing, zero at every call.
    struct RayMetres
    {
        PerBox<float> x1;
        PerBox<float> y1;
        PerBox<float> x2;
        PerBox<float> y2;
    };

    // The steps of PintarRaig, in order. Each box's ray from its front face to where it leaves the view or
    // meets the floor, and the line it lies on.
    void aimRays(const model::HangGeometry& hang, const SideViewScale& scale, RayMetres& metres);
    // The far end of box k's ray, whose front-face centre is (-Sx, height) at an inclination of theta
    // degrees, the array hung at H.
    void endRay(int k, double H, double Sx, double height, double theta, const SideViewScale& scale,
                RayMetres& metres);
    // Whether box k's ray is vertical, horizontal or sloped, and its equation, from its ends in metres.
    void setRayLine(int k, const RayMetres& metres);
    // Box k's ray against the areas s..values.areaCount, whose far ends are E (metres); the ray starts at
    // startX metres.
    void landRay(int k, int s, const DesignValues& values, const model::IndexedFrom1<float, 3>& E,
                 float startX, const AreaGeometry& areaGeometry, const SideViewScale& scale);
    // The landing dot (unless the ray leaves the view) and the ray itself.
    void drawLandedRay(int k, bool noExtent, const SideViewScale& scale, Pictures pictures);

    // Where the ray of box k meets the line of area a; unchanged where the two lines are parallel.
    void meet(int k, const AreaLine& area);
    // Whether the ray of box k lands on the area (far end farEnd, metres) at the meeting point, not behind
    // its start startX; if it does, its map-frame end moves there.
    bool land(int k, const AreaValues& area, float farEnd, float startX, const SideViewScale& scale);

    // Per box, metres unless said otherwise.
    PerBox<float> caigudaraig; // the ray's drop from the box centre to x = offsetmax
    PerBox<float> x1raig;      // map frame: start of the ray, on the plane of the hanging point
    PerBox<float> y1raig;
    PerBox<float> x2raig; // map frame: end of the ray
    PerBox<float> y2raig;
    PerBox<bool> raigvertical;
    PerBox<bool> raighoritzontal;
    PerBox<float> xraigvertical;
    PerBox<float> yraighoritzontal;
    PerBox<float> pendentraig; // sloped ray: y = pendentraig * x + ordenadaraig
    PerBox<float> ordenadaraig;
    PerBox<float> xtallraig; // meeting point with the area line last tested
    PerBox<float> ytallraig;

    // The current ray's landing on area 1 (map frame, and its height in metres), and on testing area 2.
    float x2raigintermig = 0;
    float y2raigintermig = 0;
    float y2raigintermig2 = 0;
    bool Heentrat = false;
    float x2raigintermig3 = 0;
    float y2raigintermig3 = 0;
    float y2raigintermig4 = 0;
    bool Heentratarea2 = false; // set on each test of area 2 and never cleared

    // Follows the map-frame end above through every landing and step back, in metres; anew at each call.
    PerBox<Landing> m_landings;
};

} // namespace draw
