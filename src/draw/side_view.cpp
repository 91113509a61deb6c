#include "draw/side_view.h"

#include "draw/design_values.h"
#include "draw/drawing_surface.h"
#include "draw/side_view_scale.h"
#include "model/locale_number.h"
#include "model/numeric.h"

#include <cmath>

namespace draw {

float GetMaximX(const float& a, const float& b, const float& c, const float& d)
{
    if (a >= b && a >= c && a >= d)
        return a;
    if (b >= a && b >= c && b >= d)
        return b;
    if (c >= a && c >= b && c >= d)
        return c;
    return d;
}

namespace {

// The downward tilt, in whole degrees, at which a line from the middle of box 1's front face reaches the
// floor at the farthest audience point; 0 when the array hangs lower than half a box.
qint64 flatAudienceTilt(double H, float offsetmax)
{
    const float t = model::toSingle((H - static_cast<double>(model::Module1::alturacaixa) / 2) /
                                    static_cast<double>(offsetmax));
    float a = model::toSingle(std::atan(static_cast<double>(t)) * 180 / static_cast<double>(model::pi));
    if (!(a > 0))
        a = 0;
    return static_cast<qint64>(std::trunc(a));
}

} // namespace

void SideView::DibuixarGeneral(model::ArrayDesign& design, const model::Module1& module1, Pictures pictures,
                               AxisCaptions& captions, const QLocale& locale, const WarningSink& warn)
{
    const DesignValues values = readDesignValues(design, module1, locale);
    const auto& areas = values.areas;

    // Every area takes part in the height, shown or not.
    design.alturamax = GetMaximX(model::toSingle(values.H), areas(1).Z2, areas(2).Z2, areas(3).Z2);

    model::IndexedFrom1<float, 3> e;
    for (int a = 1; a <= 3; ++a)
        e(a) = model::toSingle(static_cast<double>(areas(a).D) + static_cast<double>(areas(a).L));
    const float none = 0;
    switch (values.areaCount) {
    case 1:
        design.offsetmax = GetMaximX(e(1), none, none, none);
        break;
    case 2:
        design.offsetmax = GetMaximX(e(1), e(2), none, none);
        break;
    default:
        design.offsetmax = GetMaximX(e(1), e(2), e(3), none);
        break;
    }
    // Every horizontal mapping divides by offsetmax; a far end between 0 and 1 mm is used as it is.
    if (design.offsetmax == 0)
        design.offsetmax = 0.001f;

    design.inclinaciomax = model::formatWhole(flatAudienceTilt(values.H, design.offsetmax), locale);

    const SideViewScale scale = SideViewScale::of(design.offsetmax, design.alturamax, pictures);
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
        m_boxStack.PintarCaixa(design.numcaixes, values, scale, pictures.Picture1);
        m_rays.PintarRaig(values, m_areaGeometry, scale, pictures);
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
