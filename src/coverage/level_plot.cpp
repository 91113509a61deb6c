/*
 * Turns levels along the audience into curves and paints them. levelPlot splits the bands and the
 * average into curves by area and sets the axis ranges from their points; drawLevelPlot then
 * paints guide lines, axes, curves, labels and legend, later ones on top. PlotAxes is the shared
 * mapping from metres and dB to the device: drawLevelPlot and curveLabels build it from the same
 * rectangle and font metrics, so labels meet the curve ends.
 */
#include "coverage/level_plot.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace coverage {

namespace {

// A tick step of 1, 2 or 5 times a power of ten giving about `wanted` ticks over span.
double tickStep(double span, int wanted)
{
    // The span must be above zero for the logarithm. A span of 100 with 8 wanted gives raw 12.5
    // and power 10, so the step is 20.
    const double raw = span / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= raw)
            return m * power;
    // Reached when raw is over 5 times the power: a span of 60 with 8 wanted gives 7.5, so the
    // step is 10.
    return 10 * power;
}

PlotCurve curveOf(const std::vector<AudienceLevel>& levels, int area, const QString& band, bool bold)
{
    PlotCurve curve{area, band, {}, bold};
    // Starts broken so that the first level opens a run. A run is opened only when a point is
    // ready to go in, so no run is empty, which the drawing relies on when it takes run.front().
    // Several missing levels in a row make one break.
    bool broken = true;
    for (const AudienceLevel& l : levels) {
        // Points of other areas are passed over without breaking the run.
        if (l.point.area != area)
            continue;
        if (!l.level) {
            broken = true;
            continue;
        }
        if (broken)
            curve.runs.emplace_back();
        broken = false;
        curve.runs.back().emplace_back(l.point.x, static_cast<double>(*l.level));
    }
    return curve;
}

// Where the plot's frame lies in the device and how a (metres, dB) point maps into it.
struct PlotAxes
{
    QRectF frame;
    double xMin, xSpan, dbMin, dbSpan;

    static std::optional<PlotAxes> of(const LevelPlot& plot, const QRectF& rect, const QFontMetricsF& metrics)
    {
        const double line = metrics.height();
        // Room for the level values and the turned caption on the left, and for ticks, distances
        // and a caption below.
        const QRectF frame = rect.adjusted(metrics.horizontalAdvance(QStringLiteral("0000")) + 2 * line, line,
                                           -line, -3 * line);
        if (frame.width() <= 0 || frame.height() <= 0)
            return std::nullopt;
        return PlotAxes{frame, plot.xMin, plot.xMax - plot.xMin, plot.dbMin, plot.dbMax - plot.dbMin};
    }

    // Device y grows downwards, so levels are measured up from the frame's bottom. With 90 to 125
    // dB, 90 lies on the bottom edge, 107.5 halfway and 125 on the top edge.
    QPointF toDevice(QPointF p) const
    {
        return QPointF(frame.left() + (p.x() - xMin) * frame.width() / xSpan,
                       frame.bottom() - (p.y() - dbMin) * frame.height() / dbSpan);
    }
};

// Compares with the last area alone, so an area's points must lie together: 1, 1, 2 gives 1, 2,
// but 1, 2, 1 would list area 1 twice.
std::vector<int> areasOf(const std::vector<AudienceLevel>& levels)
{
    std::vector<int> areas;
    for (const AudienceLevel& l : levels)
        if (areas.empty() || areas.back() != l.point.area)
            areas.push_back(l.point.area);
    return areas;
}

} // namespace

QColor areaColour(int area)
{
    // Areas other than 1 and 2 share one colour.
    switch (area) {
    case 1:
        return QColor(0, 90, 200);
    case 2:
        return QColor(200, 60, 0);
    default:
        return QColor(0, 140, 60);
    }
}

LevelPlot levelPlot(const std::vector<BandLevels>& bands, const std::vector<AudienceLevel>& average)
{
    LevelPlot plot;
    const bool averaged = !average.empty();
    for (const BandLevels& band : bands)
        for (const int area : areasOf(band.levels))
            plot.curves.push_back(curveOf(band.levels, area, QStringLiteral("%1 Hz").arg(band.hz), false));
    for (const int area : areasOf(average))
        plot.curves.push_back(curveOf(average, area, QStringLiteral("Average"), true));
    // With no average to stand out, the bands' own curves are bold, which also leaves curveLabels
    // nothing to label.
    if (!averaged)
        for (PlotCurve& curve : plot.curves)
            curve.bold = true;
    // The limits start inside out, so the first point replaces both ends of each range.
    double xMin = std::numeric_limits<double>::infinity();
    double xMax = -xMin;
    double low = xMin;
    double high = -xMin;
    for (const PlotCurve& curve : plot.curves)
        for (const std::vector<QPointF>& run : curve.runs)
            for (const QPointF& p : run) {
                xMin = std::min(xMin, p.x());
                xMax = std::max(xMax, p.x());
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
    // Still inside out: no curve has a point. Clearing the curves makes the plot empty(), and the
    // default ranges stay.
    if (!(xMin <= xMax)) {
        plot.curves.clear();
        return plot;
    }
    plot.xMin = 0;
    // At least 1 m, so that toDevice and tickStep have a span above zero.
    plot.xMax = std::max(xMax, 1.0);
    // Whole 5 dB steps around the levels, never narrower than the guide lines' 95 to 120 dB.
    plot.dbMin = std::min(90.0, 5 * std::floor(low / 5));
    // Levels from 87.2 to 126.1 give 85 to 130; levels from 97 to 118 give 90 to 125.
    plot.dbMax = std::max(125.0, 5 * std::ceil(high / 5));
    return plot;
}

std::vector<CurveLabel> curveLabels(const LevelPlot& plot, const QRectF& rect, const QFontMetricsF& metrics)
{
    const std::optional<PlotAxes> axes = PlotAxes::of(plot, rect, metrics);
    if (!axes)
        return {};
    const double line = metrics.height();
    const QRectF& frame = axes->frame;
    std::vector<CurveLabel> labels;
    for (const PlotCurve& curve : plot.curves) {
        if (curve.bold || curve.runs.empty() || curve.runs.back().empty())
            continue;
        // The last point of the last run, so a gap earlier in the curve does not matter.
        const QPointF end = axes->toDevice(curve.runs.back().back());
        const double width = metrics.horizontalAdvance(curve.band) + 1;
        // Right of the end where the frame has room, else above the end, leaning back over the curve.
        QRectF box(end.x() + line / 4, end.y() - line / 2, width, line);
        if (box.right() > frame.right())
            box.moveTopRight(QPointF(end.x(), end.y() - line));
        labels.push_back({curve.band, box, curve.area});
    }
    // Ends that meet (bands agreeing near the far end) would write over each other: each label, top to
    // bottom, goes down below every one placed before it that it would cover.
    std::sort(labels.begin(), labels.end(),
              [](const CurveLabel& a, const CurveLabel& b) { return a.box.top() < b.box.top(); });
    // Labels already placed stay put, so each is compared with those before it. Every move is
    // downwards, so the search ends. With a line height of 12 and labels one above another at 100,
    // 104 and 106, the second goes to 112 and the third to 112, then 124.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QRectF& box = labels[i].box;
        box.moveTop(std::clamp(box.top(), frame.top(), frame.bottom() - line));
        // Moved down, it may cover one it has passed already: look again until it covers none.
        for (bool moved = true; moved;) {
            moved = false;
            for (std::size_t j = 0; j < i; ++j)
                if (labels[j].box.intersects(box)) {
                    box.moveTop(labels[j].box.bottom());
                    moved = true;
                }
        }
    }
    return labels;
}

void drawLevelPlot(QPainter& painter, const QRectF& rect, const LevelPlot& plot)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect, Qt::white);
    // Taken from the painter's current font, so the margins and label boxes fit the text as it is
    // drawn.
    const QFontMetricsF metrics(painter.font());
    const double line = metrics.height();
    const std::optional<PlotAxes> axes = PlotAxes::of(plot, rect, metrics);
    if (!axes) {
        painter.restore();
        return;
    }
    const QRectF& frame = axes->frame;
    const auto toDevice = [&axes](QPointF p) { return axes->toDevice(p); };
    const QLocale locale = QLocale::c();

    // Guide lines at the class limits, faint.
    painter.setPen(QPen(QColor(200, 200, 200), 0, Qt::DashLine));
    // Strictly inside the range, so no guide line falls on the frame's edges.
    for (const double level : guideLevels)
        if (level > plot.dbMin && level < plot.dbMax)
            painter.drawLine(toDevice({plot.xMin, level}), toDevice({plot.xMax, level}));

    // Axes with ticks and their values.
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.bottomLeft(), frame.topLeft());
    // Ticks are stepped in the shown unit to fall on round values there, and turned back to metres
    // for placing.
    const double shownFirst = model::toShownLength(plot.xMin, plot.unit);
    const double shownLast = model::toShownLength(plot.xMax, plot.unit);
    const double xStep = tickStep(shownLast - shownFirst, 8);
    // The small slack keeps the last tick when repeated adding lands just past the end.
    for (double x = shownFirst; x <= shownLast + xStep * 1e-9; x += xStep) {
        const QPointF at = toDevice({model::toMetres(x, plot.unit), plot.dbMin});
        painter.drawLine(at, at + QPointF(0, line / 3));
        const QString text = locale.toString(x, 'g', 6);
        painter.drawText(QRectF(at.x() - 2 * line, at.y() + line / 3, 4 * line, line), Qt::AlignCenter, text);
    }
    // dbMin is a multiple of 5, so these ticks are too.
    for (double db = plot.dbMin; db <= plot.dbMax + 1e-9; db += 5) {
        const QPointF at = toDevice({plot.xMin, db});
        painter.drawLine(at, at - QPointF(line / 3, 0));
        painter.drawText(QRectF(rect.left(), at.y() - line / 2, frame.left() - rect.left() - line / 2, line),
                         Qt::AlignRight | Qt::AlignVCenter, locale.toString(db, 'f', 0));
    }
    painter.drawText(QRectF(frame.left(), frame.bottom() + 1.4 * line, frame.width(), line), Qt::AlignCenter,
                     QStringLiteral("Distance from the array (%1)").arg(model::lengthUnitSymbol(plot.unit)));
    painter.save();
    // The origin moves to the middle of the left margin before the turn, so the caption's
    // rectangle is centred on it and its width runs along the frame's height.
    painter.translate(rect.left() + line / 2, frame.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-frame.height() / 2, -line / 2, frame.height(), line), Qt::AlignCenter,
                     QStringLiteral("Level (dB)"));
    painter.restore();

    // The curves, clipped to the frame; the average (bold) last so it lies on top.
    painter.save();
    // The clip lies inside its own save and restore, so it does not cut the labels and legend
    // drawn afterwards.
    painter.setClipRect(frame);
    for (const bool bold : {false, true})
        for (const PlotCurve& curve : plot.curves) {
            if (curve.bold != bold)
                continue;
            QColor colour = areaColour(curve.area);
            if (!bold)
                colour.setAlpha(110);
            painter.setPen(QPen(colour, bold ? 2.5 : 1));
            for (const std::vector<QPointF>& run : curve.runs) {
                QPainterPath path(toDevice(run.front()));
                for (std::size_t i = 1; i < run.size(); ++i)
                    path.lineTo(toDevice(run[i]));
                // A path holding just its starting point has no line to stroke, so a lone level
                // between two gaps is drawn as a point.
                if (run.size() == 1)
                    painter.drawPoint(toDevice(run.front()));
                else
                    painter.drawPath(path);
            }
        }
    painter.restore();

    // Each thin curve's band at its end, in its area's colour; the bold ones are named in the legend.
    for (const CurveLabel& label : curveLabels(plot, rect, metrics)) {
        painter.setPen(areaColour(label.area).darker(120));
        painter.drawText(label.box, Qt::AlignLeft | Qt::AlignVCenter, label.text);
    }

    // The legend: one entry per area, and which band the bold curves are.
    std::vector<int> areas;
    QString boldBand;
    for (const PlotCurve& curve : plot.curves) {
        // Searches the whole list, because the curves run band by band and the same areas come
        // round again.
        if (std::find(areas.begin(), areas.end(), curve.area) == areas.end())
            areas.push_back(curve.area);
        if (curve.bold)
            boldBand = curve.band;
    }
    double x = frame.right() - line;
    // Laid out from the right edge leftwards, so the areas are taken in reverse to read in their
    // first-seen order.
    for (auto it = areas.rbegin(); it != areas.rend(); ++it) {
        const QString text = QStringLiteral("Area %1").arg(*it);
        const double width = metrics.horizontalAdvance(text);
        x -= width;
        painter.setPen(QPen(areaColour(*it), 2.5));
        painter.drawLine(QPointF(x - 1.8 * line, frame.top() + line / 2),
                         QPointF(x - 0.4 * line, frame.top() + line / 2));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x, frame.top(), width + 1, line), Qt::AlignLeft | Qt::AlignVCenter, text);
        // The colour line reaches 1.8 line heights left of the text, so this leaves 0.8 before the
        // next entry.
        x -= 2.6 * line;
    }
    if (!boldBand.isEmpty())
        painter.drawText(QRectF(frame.left() + line, frame.top(), frame.width() / 2, line),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Bold: %1").arg(boldBand));
    painter.restore();
}

void drawLevelPlot(QPaintDevice& device, const LevelPlot& plot)
{
    QPainter painter(&device);
    drawLevelPlot(painter, QRectF(0, 0, device.width(), device.height()), plot);
}

} // namespace coverage
