#include "draw/box_stack.h"

#include "draw/drawing_surface.h"

#include <algorithm>
#include <cmath>

namespace draw {

namespace {

constexpr QRgb red = qRgb(255, 0, 0);
constexpr QRgb blue = qRgb(0, 0, 255);

} // namespace

// The placement is the geometry's, whose front-face ends are single-precision values; here they only turn
// into the side view's units, each rounded to single.
void BoxStack::PintarCaixa(const model::HangGeometry& hang, const SideViewScale& scale,
                           DrawingSurface& Picture1)
{
    using model::toSingle;
    const double H = hang.hangingHeight();
    const int count = std::min(hang.boxCount(), model::mostBoxes);
    for (int k = 1; k <= count; ++k) {
        const QPointF bottom = hang.drawn(k).frontBottom;
        x2caixametres(k) = toSingle(bottom.x());
        y2caixametres(k) = toSingle(bottom.y());
    }

    // Below 1 mm of audience extent the horizontal scale is meaningless, so the chain hangs straight down the
    // axis; its heights still follow the inclinations.
    const bool hasExtent = scale.offsetmax > 0.001f;
    for (int k = 1; k <= count; ++k) {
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
    Picture1.setDrawWidth(1);
    for (int first : {1, 2}) {
        for (int k = first; k <= count; k += 2) {
            Picture1.setDrawWidth(2);
            Picture1.Line({x1caixa(k), y1caixa(k)}, {x2caixa(k), y2caixa(k)}, first == 1 ? red : blue);
        }
    }
}

} // namespace draw
