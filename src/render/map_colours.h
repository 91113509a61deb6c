#pragma once

#include "model/map_options.h"
#include "spl/calculator_state.h"

#include <QRgb>

namespace render {

// How levels turn into colours on a painted map: the palette and, for a continuous one, the range of levels
// it spreads over (dB, min < max).
struct ColourScale
{
    model::MapPalette palette = model::MapPalette::Classes;
    float min = 0;
    float max = 0;

    bool continuous() const { return palette != model::MapPalette::Classes; }
    friend bool operator==(const ColourScale& a, const ColourScale& b)
    {
        return a.palette == b.palette && a.min == b.min && a.max == b.max;
    }
};

// The span of the default range below the map's loudest level, dB.
constexpr float defaultLevelSpan = 40;

// The palette the options paint in (class bands have only the classes) and its range: the options' own, or
// from the map's loudest level rounded up to a whole decibel down defaultLevelSpan.
ColourScale colourScale(const model::MapOptions& options, const spl::CalculatorState& state);

// Entry index (0 the darkest, 255 the brightest) of a continuous palette.
QRgb paletteColour(model::MapPalette palette, int index);

// The colour of a level. With the classes, each class's gradient spread over its levels, so that the colours
// meet the legend's: magenta at 130 dB and above, red at 120, yellow at 110, green at 105, cyan at 100, blue
// at 95 and black at 85 and below. With a continuous palette, the range from its darkest to its brightest
// colour; levels beyond it take the end colours.
QRgb levelColour(const ColourScale& scale, float level);

} // namespace render
