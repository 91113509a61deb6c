/*
 * Turns sound levels in dB into map colours, through the gradients of six classes or a continuous
 * table of 256 entries. colourScale settles palette and range for a map from its options and,
 * where they give no range, its cells; levelColour then colours single levels by that scale.
 */
#include "render/map_colours.h"

#include "render/map_painting.h"
#include "render/palette_tables.h"
#include "spl/level_classes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace render {

namespace {

// Step 0..255 of a gradient that starts at `from` dB and ends `span` dB further down.
int stepDown(float level, double from, double span)
{
    // For 117.5 dB in a gradient from 120 over 10 dB, a quarter of the way down, this gives step
    // 64.
    const double step = std::floor((from - level) / span * 256);
    // The clamp would let NaN through, and converting NaN to int is undefined.
    if (std::isnan(step))
        return 0;
    return static_cast<int>(std::clamp(step, 0.0, 255.0));
}

QRgb classesColour(float level)
{
    const int k = spl::levelClass(level);
    switch (k) {
    case 1:
        return classColour(1, stepDown(level, 130, 10));
    case 2:
        return classColour(2, stepDown(level, 120, 10));
    case 3:
        return classColour(3, stepDown(level, 110, 5));
    case 4:
        return classColour(4, stepDown(level, 105, 5));
    case 5:
        return classColour(5, stepDown(level, 100, 5));
    default:
        return classColour(6, stepDown(level, 95, 10));
    }
}

} // namespace

ColourScale colourScale(const model::MapOptions& options, const spl::CalculatorState& state)
{
    ColourScale scale;
    // The default scale, whose range goes unused with the classes.
    if (options.style == model::MapStyle::ClassBands || options.palette == model::MapPalette::Classes)
        return scale;
    scale.palette = options.palette;
    if (options.levels) {
        scale.min = options.levels->min;
        scale.max = options.levels->max;
        return scale;
    }
    float loudest = -std::numeric_limits<float>::infinity();
    for (const float level : state.matriudB.cells())
        if (std::isfinite(level))
            loudest = std::max(loudest, level);
    // A map without a finite level gets the range 0 to 40 dB.
    if (!std::isfinite(loudest))
        loudest = defaultLevelSpan;
    // A loudest level of 97.3 dB gives the range 58 to 98.
    scale.max = model::toSingle(std::ceil(static_cast<double>(loudest)));
    scale.min = scale.max - defaultLevelSpan;
    return scale;
}

QRgb paletteColour(model::MapPalette palette, int index)
{
    const std::size_t i = static_cast<std::size_t>(std::clamp(index, 0, 255));
    return palette == model::MapPalette::Cividis ? cividisTable[i] : infernoTable[i];
}

QRgb levelColour(const ColourScale& scale, float level)
{
    if (!scale.continuous())
        return classesColour(level);
    // A level equal to max gives 1, hence index 256, which the clamp brings back to 255.
    const double t = (static_cast<double>(level) - scale.min) / (static_cast<double>(scale.max) - scale.min);
    // NaN, a level no computation gives, takes the darkest colour.
    const double index = std::isnan(t) ? 0.0 : std::clamp(std::floor(t * 256), 0.0, 255.0);
    return paletteColour(scale.palette, static_cast<int>(index));
}

} // namespace render
