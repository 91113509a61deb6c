#pragma once

#include "coverage/band_average.h"
#include "model/length_unit.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

class QFontMetricsF;
class QPaintDevice;
class QPainter;

namespace coverage {

// One line of the plot: one area's levels at one band (or the average), left to right.
struct PlotCurve
{
    int area = 0;
    QString band; // "2000 Hz", or "Average"
    std::vector<std::vector<QPointF>>
        runs; // (metres from the array, dB); a point beyond the map breaks a run
    bool bold = false;
};

// Level against distance along the audience: what the coverage window, the batch tool and a report draw.
struct LevelPlot
{
    std::vector<PlotCurve> curves;
    double xMin = 0, xMax = 1;      // metres
    double dbMin = 90, dbMax = 125; // dB, whole multiples of 5
    // The unit the distance axis is marked and captioned in; the curves stay in metres.
    model::LengthUnit unit = model::LengthUnit::Metres;

    bool empty() const { return curves.empty(); }
};

// The class limits drawn as faint guide lines (dB).
constexpr double guideLevels[] = {95, 100, 105, 110, 120};

// The plot of these bands: one curve per area and band, thin when there is an average, which is bold.
LevelPlot levelPlot(const std::vector<BandLevels>& bands, const std::vector<AudienceLevel>& average);

// The colour of an area's curves.
QColor areaColour(int area);

// A thin curve's band written at the curve's right end, so a sweep's bands can be told apart.
struct CurveLabel
{
    QString text; // "2000 Hz", or "Before"
    QRectF box;   // device units, inside the plot's frame, no two overlapping
    int area = 0;
};

// The labels drawLevelPlot writes into rect with this font: one per thin curve that has a point.
std::vector<CurveLabel> curveLabels(const LevelPlot& plot, const QRectF& rect, const QFontMetricsF& metrics);

// Draws the plot into rect with its axes, ticks, units, guide lines and legend. Any painter on any device.
void drawLevelPlot(QPainter& painter, const QRectF& rect, const LevelPlot& plot);
// The plot filling a whole device (an image, an SVG generator, a printer).
void drawLevelPlot(QPaintDevice& device, const LevelPlot& plot);

} // namespace coverage
