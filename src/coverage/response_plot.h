#pragma once

#include "coverage/probe_figures.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

class QPaintDevice;
class QPainter;

namespace coverage {

// One probe's curve: its level at each single frequency, low to high.
struct ResponseCurve
{
    QString name;
    int probe = 0;               // counted from 0, for its colour
    std::vector<QPointF> points; // (Hz, dB)
};

// The probes' frequency responses on a log-frequency axis: what the probe window, the batch tool and the
// report draw.
struct ResponsePlot
{
    std::vector<ResponseCurve> curves;
    bool relative = false;          // each curve less the first probe's: the tonal difference between seats
    double dbMin = 60, dbMax = 130; // dB, whole multiples of 10 (of 5 relative)

    bool empty() const { return curves.empty(); }
};

// The lowest and highest frequencies the plot shows, Hz.
constexpr double plotLowestHz = 20;
constexpr double plotHighestHz = 20000;

// The plot of the figures' single frequencies, absolute or relative to the first probe. The level scale
// spans the curves but not their cancels: at most 60 dB below the loudest point (40 dB relative).
ResponsePlot responsePlot(const ProbeFigures& figures, bool relative);

// Where the plot's frame lies in rect and how a (Hz, dB) point maps into it, for drawing and for tests.
struct ResponseAxes
{
    QRectF frame;
    double dbMin = 0, dbMax = 1;
    QPointF toDevice(QPointF point) const;
};
ResponseAxes responseAxes(const ResponsePlot& plot, const QRectF& rect, double lineHeight);

// Draws the plot into rect: axes with a grid line at each octave from 31.5 Hz, the levels, one curve per
// probe and the legend. Any painter on any device.
void drawResponsePlot(QPainter& painter, const QRectF& rect, const ResponsePlot& plot);
// The plot filling a whole device (an image, an SVG generator, a printer).
void drawResponsePlot(QPaintDevice& device, const ResponsePlot& plot);

} // namespace coverage
