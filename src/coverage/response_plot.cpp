/*
 * Turns probe figures into curves with a level scale and paints them as a frequency plot.
 * responsePlot settles the curves and the scale, responseAxes places the frame in the target
 * rectangle, and toDevice maps every grid line and curve point through that frame, so the grid and
 * the curves cannot drift apart. The margins, labels and legend are measured in heights of the
 * painter's font and grow with it. Painter settings changed on the way are undone before drawing
 * returns.
 */
#include "coverage/response_plot.h"

#include "draw/probe_markers.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace coverage {

namespace {

// The octave centres the grid lines stand at, Hz, with the text each is marked with.
struct OctaveLine
{
    double hz;
    const char* text;
};
constexpr OctaveLine octaveLines[] = {{31.5, "31.5"}, {63, "63"},    {125, "125"}, {250, "250"},
                                      {500, "500"},   {1000, "1k"},  {2000, "2k"}, {4000, "4k"},
                                      {8000, "8k"},   {16000, "16k"}};

} // namespace

ResponsePlot responsePlot(const ProbeFigures& figures, bool relative)
{
    ResponsePlot plot;
    // Without responses there is no first probe to subtract, so the plot falls back to absolute.
    plot.relative = relative && !figures.responses.empty();
    for (std::size_t p = 0; p < figures.responses.size(); ++p) {
        ResponseCurve curve{figures.probes[p].name, static_cast<int>(p), {}};
        for (int i = 0; i < field::responseFrequencyCount; ++i) {
            double level = figures.responses[p].single[std::size_t(i)];
            // The first probe is subtracted from itself as well, so its curve lies flat at 0 as
            // the reference line.
            if (plot.relative)
                level -= figures.responses.front().single[std::size_t(i)];
            curve.points.emplace_back(field::responseFrequency(i), level);
        }
        plot.curves.push_back(std::move(curve));
    }
    // Starting from opposite infinities leaves low above high when there is no point to read, and
    // the test below then keeps the default scale. A level that is not a number fails the
    // comparisons and does not move either limit.
    double high = -std::numeric_limits<double>::infinity();
    double low = std::numeric_limits<double>::infinity();
    for (const ResponseCurve& curve : plot.curves)
        for (const QPointF& point : curve.points) {
            high = std::max(high, point.y());
            low = std::min(low, point.y());
        }
    if (!(low <= high))
        return plot;
    if (plot.relative) {
        // Symmetric about 0, at least 10 dB each way, at most 40.
        const double reach = std::clamp(std::max(std::abs(low), std::abs(high)), 10.0, 40.0);
        // Rounded outward to a multiple of 5: curves between -23 and 7 reach 23, giving a scale of
        // -25 to 25. A cancel at -70 is held at 40.
        plot.dbMax = 5 * std::ceil(reach / 5);
        plot.dbMin = -plot.dbMax;
    } else {
        // Levels from 41 to 113 give a top of 120 and a bottom of 60, since 40 would lie more than
        // 60 below the top. Levels from 88 to 97 would give 80 to 100, which is widened to 70 to
        // 100 so that a flat curve is not blown up.
        plot.dbMax = 10 * std::ceil(high / 10);
        plot.dbMin = std::max(10 * std::floor(low / 10), plot.dbMax - 60);
        if (plot.dbMax - plot.dbMin < 30)
            plot.dbMin = plot.dbMax - 30;
    }
    return plot;
}

QPointF ResponseAxes::toDevice(QPointF point) const
{
    // The share of the way along the log axis: 20 Hz gives 0, 20000 Hz gives 1 and about 632 Hz
    // gives 0.5. The frequency must be above 0. Values beyond the axes are not clamped but land
    // outside the frame.
    const double t = std::log(point.x() / plotLowestHz) / std::log(plotHighestHz / plotLowestHz);
    return QPointF(frame.left() + t * frame.width(),
                   frame.bottom() - (point.y() - dbMin) * frame.height() / (dbMax - dbMin));
}

ResponseAxes responseAxes(const ResponsePlot& plot, const QRectF& rect, double line)
{
    // The left margin holds the level title and numbers, the top one the legend, and the bottom
    // one the frequencies and their title. In a small rectangle the frame's width or height can
    // come out negative, which the drawing tests for.
    return {rect.adjusted(4 * line, 2.5 * line, -line, -3 * line), plot.dbMin, plot.dbMax};
}

void drawResponsePlot(QPainter& painter, const QRectF& rect, const ResponsePlot& plot)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect, Qt::white);
    const QFontMetricsF metrics(painter.font());
    const double line = metrics.height();
    const ResponseAxes axes = responseAxes(plot, rect, line);
    const QRectF& frame = axes.frame;
    if (frame.width() <= 0 || frame.height() <= 0) {
        // This early way out needs its own restore to match the save above.
        painter.restore();
        return;
    }
    const QLocale c = QLocale::c();

    // The octaves and every 10 dB (5 relative) as faint grid lines, with their values outside the frame.
    const double dbStep = plot.relative ? 5 : 10;
    for (const OctaveLine& octave : octaveLines) {
        const QPointF at = axes.toDevice({octave.hz, plot.dbMin});
        // A pen of width 0 is cosmetic: it stays one pixel wide whatever the painter's scale.
        painter.setPen(QPen(QColor(210, 210, 210), 0));
        painter.drawLine(at, QPointF(at.x(), frame.top()));
        painter.setPen(QPen(Qt::black, 0));
        painter.drawText(QRectF(at.x() - 2 * line, at.y() + line / 3, 4 * line, line), Qt::AlignCenter,
                         QString::fromLatin1(octave.text));
    }
    // Both ends of the scale are multiples of the step, so the lines run from the bottom edge of
    // the frame to its top edge.
    for (double db = plot.dbMin; db <= plot.dbMax + 1e-9; db += dbStep) {
        const QPointF at = axes.toDevice({plotLowestHz, db});
        painter.setPen(QPen(QColor(210, 210, 210), 0));
        painter.drawLine(at, QPointF(frame.right(), at.y()));
        painter.setPen(QPen(Qt::black, 0));
        painter.drawText(QRectF(rect.left(), at.y() - line / 2, frame.left() - rect.left() - line / 2, line),
                         Qt::AlignRight | Qt::AlignVCenter, c.toString(db, 'f', 0));
    }
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(frame);
    painter.drawText(QRectF(frame.left(), frame.bottom() + 1.4 * line, frame.width(), line), Qt::AlignCenter,
                     QStringLiteral("Frequency (Hz)"));
    // The origin moves to the middle of the left margin before the turn, so the title reads
    // upwards, and its box is as wide as the frame is high.
    painter.save();
    painter.translate(rect.left() + line / 2, frame.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-frame.height() / 2, -line / 2, frame.height(), line), Qt::AlignCenter,
                     plot.relative ? QStringLiteral("Level relative to the first probe (dB)")
                                   : QStringLiteral("Level (dB)"));
    painter.restore();

    // The clip cuts off cancels that dive below the scale and points outside the frequency axis.
    // It has to be lifted before the legend, which lies outside the frame.
    painter.save();
    painter.setClipRect(frame);
    for (const ResponseCurve& curve : plot.curves) {
        if (curve.points.empty())
            continue;
        painter.setPen(QPen(draw::probeColour(curve.probe), 1.5));
        QPainterPath path(axes.toDevice(curve.points.front()));
        for (std::size_t i = 1; i < curve.points.size(); ++i)
            path.lineTo(axes.toDevice(curve.points[i]));
        painter.drawPath(path);
    }
    painter.restore();

    // The legend above the frame, one swatch and name per probe, left to right.
    double x = frame.left();
    const double y = rect.top() + line / 2;
    for (const ResponseCurve& curve : plot.curves) {
        painter.setPen(QPen(draw::probeColour(curve.probe), 3));
        painter.drawLine(QPointF(x, y + line / 2), QPointF(x + 1.5 * line, y + line / 2));
        // The swatch is 1.5 lines long, so moving on by 2 leaves half a line before the name.
        x += 2 * line;
        painter.setPen(QPen(Qt::black, 0));
        const double width = metrics.horizontalAdvance(curve.name) + 1;
        painter.drawText(QRectF(x, y, width, line), Qt::AlignLeft | Qt::AlignVCenter, curve.name);
        x += width + line;
    }
    painter.restore();
}

void drawResponsePlot(QPaintDevice& device, const ResponsePlot& plot)
{
    QPainter painter(&device);
    drawResponsePlot(painter, QRectF(0, 0, device.width(), device.height()), plot);
}

} // namespace coverage
