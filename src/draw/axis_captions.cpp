#include "draw/axis_captions.h"

#include "model/locale_number.h"

namespace draw {

namespace {

// A caption read back as the number it shows. Every caption is written just before it is read, so it is
// always a number; should formatting ever produce a text that is not one, it counts as 0.
double shown(const QString& caption, const QLocale& locale)
{
    return model::parseNumber(caption, locale).value_or(0.0);
}

} // namespace

// The divisions are multiples of the first step as shown, rounded to two decimals, not of the exact fifth:
// that is why each group reads its first caption back before writing the others.
void updateAxisCaptions(AxisCaptions& captions, float offsetmax, float alturamax, const QLocale& locale,
                        model::LengthUnit unit)
{
    using model::formatFixed2;
    const double top = static_cast<double>(alturamax) + 1;
    if (unit == model::LengthUnit::Metres) {
        captions.Label35 = model::formatGeneral(offsetmax, locale);
        captions.Label36 = formatFixed2(top, locale);
    } else {
        captions.Label35 = model::formatFeet(static_cast<double>(offsetmax), locale);
        captions.Label36 = model::formatFeet(top, locale);
    }
    captions.Label37 = formatFixed2(shown(captions.Label35, locale) / 5, locale);
    const double stepX = shown(captions.Label37, locale);
    captions.Label38 = formatFixed2(stepX * 2, locale);
    captions.Label39 = formatFixed2(stepX * 3, locale);
    captions.Label40 = formatFixed2(stepX * 4, locale);
    captions.Label42 = formatFixed2(shown(captions.Label36, locale) / 5, locale);
    const double stepY = shown(captions.Label42, locale);
    captions.Label41 = formatFixed2(stepY * 2, locale);
    captions.Label48 = formatFixed2(stepY * 3, locale);
    captions.Label49 = formatFixed2(stepY * 4, locale);
}

} // namespace draw
