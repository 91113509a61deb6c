#pragma once

#include "session/control_state.h"

#include <QRgb>
#include <QString>

#include <vector>

namespace session {

// The calculator window's fields for the map's options.
enum class OptionField {
    LowestLevel,  // dB, the bottom of a continuous palette's range; empty with the highest: automatic
    HighestLevel, // dB, its top
    Temperature,  // degrees Celsius of the air
    Humidity,     // percent relative humidity of the air
    EarHeight,    // metres of the listeners' ears above the areas
    Frequencies,  // the box-by-box model's frequencies per band, 1..31
};

// A field of the window: its text and whether it takes input.
struct OptionText
{
    QString text;
    bool enabled = true;
};

// What the calculator window shows of the map's options.
struct MapOptionControls
{
    ListState mapStyle; // "Class bands", "Level at each point"
    QString mapStyleText;
    ListState palette; // "Classes", and with the points "Inferno" and "Cividis"
    QString paletteText;
    OptionText lowestLevel;
    OptionText highestLevel;
    bool airAbsorption = false; // the check box "Air absorption"
    OptionText temperature;
    OptionText humidity;
    OptionText earHeight;
    ListState levelModel; // "Classic", "Box by box"
    QString levelModelText;
    OptionText frequencies; // "Frequencies per band", taken only by the box-by-box model

    OptionText& field(OptionField which);
    const OptionText& field(OptionField which) const;
};

// One mark of the main window's colour bar.
struct LegendTick
{
    double fraction = 0; // 0 at the bar's foot (its lowest level), 1 at its head
    QString text;        // "110dB"
};

// What the main window's legend shows: the level classes' swatches, or for a map painted in a continuous
// palette a colour bar over its range, the loudest colour at the head.
struct MapLegend
{
    bool bar = false;
    std::vector<QRgb> colours; // foot to head
    std::vector<LegendTick> ticks;
};

// One swatch of the level classes' legend: its colour and its caption (">130dB" down to "<95dB").
struct LegendSwatch
{
    QRgb colour;
    QString caption;
};

// The level classes' legend, loudest first: what the main window shows beside the side view, and a report.
std::vector<LegendSwatch> levelClassSwatches();

} // namespace session
