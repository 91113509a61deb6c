#include "draw/side_view.h"

#include "draw/design_values.h"
#include "draw/drawing_surface.h"
#include "draw/side_view_scale.h"
#include "model/numeric.h"

namespace draw {

void SideView::DibuixarGeneral(const model::Design& design, const model::DesignFigures& figures,
                               Pictures pictures, AxisCaptions& captions, const QLocale& locale,
                               const WarningSink& warn)
{
    const DesignValues values = readDesignValues(design);
    const auto& areas = values.areas;

    const SideViewScale scale = SideViewScale::of(figures.offsetmax, figures.alturamax, pictures);
    switch (values.areaCount) {
    case 1:
        m_areaGeometry.PintarArea1(areas(1), scale, pictures, captions, locale, warn);
        break;
    case 2:
        m_areaGeometry.PintarArea2i1(areas(1), areas(2), scale, pictures, captions, locale, warn);
        break;
    default:
        m_areaGeometry.PintarArea3i2i1(areas(1), areas(2), areas(3), scale, pictures, captions, locale, warn);
        break;
    }

    if (scale.hasVerticalScale()) {
        m_boxStack.PintarCaixa(*figures.hang, scale, pictures.Picture1);
        m_rays.PintarRaig(values, *figures.hang, m_areaGeometry, scale, pictures);
    } else {
        // Nothing but the axes can be drawn; leave the line width the rays would have left.
        setDrawWidth(pictures, 1);
    }

    Pintareixos(pictures.Picture1);
}

void SideView::Pintareixos(DrawingSurface& Picture1) const
{
    PintarDivX(Picture1);
    PintarDivY(Picture1);
    Picture1.Line({static_cast<double>(model::IniciEixX), 0},
                  {static_cast<double>(model::IniciEixX), Picture1.ScaleHeight()});
    Picture1.Line({0, static_cast<double>(model::IniciEixY)},
                  {Picture1.ScaleWidth(), static_cast<double>(model::IniciEixY)});
}

// Mark i stands at i fifths of offsetmax, the value of the i-th floor caption.
void SideView::PintarDivX(DrawingSurface& Picture1) const
{
    const double x0 = model::IniciEixX;
    const double y0 = model::IniciEixY;
    const float step = model::toSingle((Picture1.ScaleWidth() - x0) / 5);
    for (int i = 1; i <= 5; ++i)
        Picture1.Line({x0 + i * step, y0 - 1}, {x0 + i * step, y0 + 1});
}

// Mark i stands at i fifths of alturamax + 1, the value of the i-th height caption.
void SideView::PintarDivY(DrawingSurface& Picture1) const
{
    const double x0 = model::IniciEixX;
    const double y0 = model::IniciEixY;
    const double step = y0 / 5;
    for (int i = 1; i <= 5; ++i)
        Picture1.Line({x0 - 1, y0 - i * step}, {x0 + 1, y0 - i * step});
}

} // namespace draw
