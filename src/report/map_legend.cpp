/*
 * Paints one of two legends into a rectangle of the painter's device: a column of swatches with
 * captions, or, when the legend has a bar, a strip of colours with marks beside it. The rectangle
 * is in device pixels, while the lengths inside it are written in page pixels and scaled by the
 * device's resolution. The painter's font and pen stay changed afterwards.
 */
#include "report/map_legend.h"

#include "session/map_option_controls.h"

#include <QPaintDevice>
#include <QPainter>

namespace report {

void drawMapLegend(QPainter& painter, const QRect& place, const session::MapLegend& legend)
{
    // The sizes are those of a page at 300 dots per inch, scaled to the device.
    const double unit = painter.device()->logicalDpiX() / 300.0;
    // Truncates to whole pixels: at 96 dots per inch the unit is 0.32, so px(120) gives 38.
    const auto px = [unit](int pagePixels) { return static_cast<int>(pagePixels * unit); };
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    painter.setFont(font);
    painter.setPen(Qt::black);
    if (!legend.bar) {
        const std::vector<session::LegendSwatch> swatches = session::levelClassSwatches();
        const int step = place.height() / int(swatches.size());
        for (std::size_t i = 0; i < swatches.size(); ++i) {
            const QRect swatch(place.left(), place.top() + int(i) * step, px(120), step - px(12));
            painter.fillRect(swatch, QColor(swatches[i].colour));
            painter.drawText(QRect(swatch.right() + px(20), swatch.top(), px(300), swatch.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, swatches[i].caption);
        }
        return;
    }
    // A colour bar, the loudest colour at the head, with its marks.
    const QRect bar(place.left(), place.top(), px(120), place.height());
    const int count = int(legend.colours.size());
    for (int i = 0; i < count; ++i) {
        // Both edges are worked out from the full height, so rounding does not add up: 3 colours
        // over 100 pixels part at 33 and 66. Colour 0 lies at the foot.
        const int top = bar.bottom() - (i + 1) * bar.height() / count;
        const int bottom = bar.bottom() - i * bar.height() / count;
        painter.fillRect(QRect(bar.left(), top, bar.width(), bottom - top + 1),
                         QColor(legend.colours[std::size_t(i)]));
    }
    for (const session::LegendTick& tick : legend.ticks) {
        // Fraction 0 marks the foot; the caption is centred on y.
        const int y = bar.bottom() - int(tick.fraction * bar.height());
        painter.drawLine(bar.right(), y, bar.right() + px(15), y);
        painter.drawText(QRect(bar.right() + px(25), y - px(40), px(300), px(80)),
                         Qt::AlignLeft | Qt::AlignVCenter, tick.text);
    }
}

} // namespace report
