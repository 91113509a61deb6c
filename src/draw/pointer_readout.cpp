/*
 * Turns a pointer position in a picture's user units back into metres, undoing the mappings of
 * SideViewScale, and formats it as text. Each reader calls the conversion for its picture, then
 * formats X and Y alike. Both conversions scale by Picture1's size and the figures, so the figures
 * must be those of the drawing on screen.
 */
#include "draw/pointer_readout.h"

#include "draw/drawing_surface.h"
#include "model/locale_number.h"
#include "model/numeric.h"

namespace draw {

namespace {

// The value comes in as metres for either unit, so callers must not convert it to feet first.
QString shown(double metres, const QLocale& locale, model::LengthUnit unit)
{
    return unit == model::LengthUnit::Metres ? model::formatFixed2(metres, locale)
                                             : model::formatFeet(metres, locale);
}

} // namespace

QPointF metresOverPicture1(QPointF point, const model::DesignFigures& figures, const DrawingSurface& Picture1)
{
    const double W = model::toSingle(Picture1.ScaleWidth());
    const double offsetmax = figures.offsetmax;
    const double span = static_cast<double>(figures.alturamax) + 1;
    // Zero on the vertical axis and offsetmax at the right edge; left of the axis it reads
    // negative.
    const float X = model::toSingle((point.x() - model::IniciEixX) * offsetmax / (W - model::IniciEixX));
    const float Y = model::toSingle((model::IniciEixY - point.y()) * span / model::IniciEixY);
    return {static_cast<double>(X), static_cast<double>(Y)};
}

// The map's Y is not narrowed to a single: the readout has always shown it in double.
QPointF metresOverPicture44(QPointF point, const model::DesignFigures& figures,
                            const DrawingSurface& Picture1)
{
    const double W1 = model::toSingle(Picture1.ScaleWidth());
    const double H1 = model::toSingle(Picture1.ScaleHeight());
    // With alturamax 9 the span is 10: y = 0 reads 18 m, y = H1 reads 8 m and y = 1.8 H1 reads 0.
    const double span = static_cast<double>(figures.alturamax) + 1;
    const float X = model::toSingle(static_cast<double>(figures.offsetmax) * point.x() / W1);
    return {static_cast<double>(X), span * 1.8 - span * point.y() / H1};
}

PointerReadout readPointerOverPicture1(QPointF point, const model::DesignFigures& figures,
                                       const DrawingSurface& Picture1, const QLocale& locale,
                                       model::LengthUnit unit)
{
    const QPointF metres = metresOverPicture1(point, figures, Picture1);
    return {shown(metres.x(), locale, unit), shown(metres.y(), locale, unit)};
}

PointerReadout readPointerOverPicture44(QPointF point, const model::DesignFigures& figures,
                                        const DrawingSurface& Picture1, const QLocale& locale,
                                        model::LengthUnit unit)
{
    const QPointF metres = metresOverPicture44(point, figures, Picture1);
    return {shown(metres.x(), locale, unit), shown(metres.y(), locale, unit)};
}

} // namespace draw
