#include "draw/side_view.h"

#include "draw/drawing_surface.h"
#include "model/numeric.h"

namespace draw {

void SideView::DibuixarGeneral(model::ArrayDesign&, const model::Module1&, Pictures, AxisCaptions&,
                               const QLocale&, const WarningSink&)
{
}

void SideView::Pintareixos(DrawingSurface& Picture1) const
{
    const double w = Picture1.ScaleWidth();
    const double h = Picture1.ScaleHeight();
    const double x0 = model::IniciEixX;
    const double y0 = model::IniciEixY;
    const float stepX = model::toSingle((w - x0) / 5);
    for (int i = 1; i <= 5; ++i)
        Picture1.Line({x0 + i * stepX, y0 - 1}, {x0 + i * stepX, y0 + 1});
    const double stepY = y0 / 5;
    for (int i = 1; i <= 5; ++i)
        Picture1.Line({x0 - 1, y0 - i * stepY}, {x0 + 1, y0 - i * stepY});
    Picture1.Line({x0, 0}, {x0, h});
    Picture1.Line({0, y0}, {w, y0});
}

} // namespace draw
