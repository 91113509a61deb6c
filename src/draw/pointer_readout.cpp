#include "draw/pointer_readout.h"

#include "draw/drawing_surface.h"
#include "model/locale_number.h"
#include "model/numeric.h"

namespace draw {

namespace {

QString shown(double metres, const QLocale& locale, model::LengthUnit unit)
{
    return unit == model::LengthUnit::Metres ? model::formatFixed2(metres, locale)
                                             : model::formatFeet(metres, locale);
}

} // namespace

PointerReadout readPointerOverPicture1(QPointF point, const model::DesignFigures& figures,
                                       const DrawingSurface& Picture1, const QLocale& locale,
                                       model::LengthUnit unit)
{
    const double W = model::toSingle(Picture1.ScaleWidth());
    const double offsetmax = figures.offsetmax;
    const double span = static_cast<double>(figures.alturamax) + 1;
    const float X = model::toSingle((point.x() - model::IniciEixX) * offsetmax / (W - model::IniciEixX));
    const float Y = model::toSingle((model::IniciEixY - point.y()) * span / model::IniciEixY);
    return {shown(static_cast<double>(X), locale, unit), shown(static_cast<double>(Y), locale, unit)};
}

PointerReadout readPointerOverPicture44(QPointF point, const model::DesignFigures& figures,
                                        const DrawingSurface& Picture1, const QLocale& locale,
                                        model::LengthUnit unit)
{
    const double W1 = model::toSingle(Picture1.ScaleWidth());
    const double H1 = model::toSingle(Picture1.ScaleHeight());
    const double span = static_cast<double>(figures.alturamax) + 1;
    const float X = model::toSingle(static_cast<double>(figures.offsetmax) * point.x() / W1);
    const double Y = span * 1.8 - span * point.y() / H1;
    return {shown(static_cast<double>(X), locale, unit), shown(Y, locale, unit)};
}

} // namespace draw
