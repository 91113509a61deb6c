#include "draw/box_stack.h"

#include "draw/drawing_surface.h"

#include <algorithm>
#include <cmath>

namespace draw {

namespace {

constexpr QRgb red = qRgb(255, 0, 0);
constexpr QRgb blue = qRgb(0, 0, 255);

} // namespace

// Expressions in double precision, each stored value rounded to single. A positive inclination turns the
// bottom of a front face backwards (toward negative x), so the chain leans back from the hanging point.
void BoxStack::PintarCaixa(const qint16& numcaixes, const DesignValues& values, const SideViewScale& scale,
                           DrawingSurface& Picture1)
{
    using model::toSingle;
    const double box = values.alturacaixa;
    const double H = values.H;
    for (int k = 1; k <= model::mostBoxes; ++k) {
        const double theta = model::radians(values.anglescaixes(k));
        const double topX = k == 1 ? 0.0 : static_cast<double>(x2caixametres(k - 1));
        const double topY = k == 1 ? H : static_cast<double>(y2caixametres(k - 1));
        x2caixametres(k) = toSingle(topX - box * std::sin(theta));
        y2caixametres(k) = toSingle(topY - box * std::cos(theta));
    }

    // Below 1 mm of audience extent the horizontal scale is meaningless, so the chain hangs straight down the
    // axis; its heights still follow the inclinations.
    const bool hasExtent = scale.offsetmax > 0.001f;
    for (int k = 1; k <= model::mostBoxes; ++k) {
        if (k == 1) {
            x1caixa(1) = model::IniciEixX;
            y1caixa(1) = toSingle(scale.sideY(H));
        } else {
            x1caixa(k) = x2caixa(k - 1);
            y1caixa(k) = y2caixa(k - 1);
        }
        x2caixa(k) = hasExtent ? toSingle(scale.sideX(static_cast<double>(x2caixametres(k))))
                               : static_cast<float>(model::IniciEixX);
        y2caixa(k) = toSingle(scale.sideY(static_cast<double>(y2caixametres(k))));
    }

    // Odd boxes before even ones, so where two faces meet the joint takes the even box's colour.
    const int shown = std::clamp(numcaixes + 1, 1, model::mostBoxes);
    Picture1.setDrawWidth(1);
    for (int first : {1, 2}) {
        for (int k = first; k <= shown; k += 2) {
            Picture1.setDrawWidth(2);
            Picture1.Line({x1caixa(k), y1caixa(k)}, {x2caixa(k), y2caixa(k)}, first == 1 ? red : blue);
        }
    }
}

} // namespace draw
