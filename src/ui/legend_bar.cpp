/*
 * Paints a vertical colour bar with level marks beside it from a stored copy of the legend.
 * setLegend replaces that copy and asks for a repaint only when something differs, and painting
 * draws nothing while there are no colours.
 */
#include "ui/legend_bar.h"

#include "ui/window_look.h"

#include <QPainter>

#include <algorithm>

namespace ui {

namespace {

// The bar as wide as a swatch, the marks' texts where the swatches' captions start.
constexpr int barWidth = twipsToPixels(615);
constexpr int textLeft = twipsToPixels(600);

} // namespace

LegendBar::LegendBar(QWidget* parent)
    : QWidget(parent)
{
}

void LegendBar::setLegend(const session::MapLegend& legend)
{
    // The sizes are compared before std::equal, which takes no end for the second range and would
    // read past a shorter one.
    if (legend.colours == m_legend.colours && legend.ticks.size() == m_legend.ticks.size() &&
        std::equal(legend.ticks.begin(), legend.ticks.end(), m_legend.ticks.begin(),
                   [](const session::LegendTick& a, const session::LegendTick& b) {
                       return a.fraction == b.fraction && a.text == b.text;
                   }))
        return;
    m_legend = legend;
    update();
}

void LegendBar::paintEvent(QPaintEvent* /*event*/)
{
    if (m_legend.colours.empty())
        return;
    QPainter painter(this);
    const int h = height();
    const int n = static_cast<int>(m_legend.colours.size());
    for (int y = 0; y < h; ++y) {
        // Row 0 takes the last colour and the bottom row the first: with h = 101 and n = 11, y = 0
        // gives 10, y = 50 gives 5 and y = 100 gives 0. The max avoids dividing by zero at a
        // height of 1.
        const int index = std::clamp((h - 1 - y) * (n - 1) / std::max(1, h - 1), 0, n - 1);
        painter.setPen(QColor::fromRgb(m_legend.colours[static_cast<std::size_t>(index)]));
        painter.drawLine(0, y, barWidth - 1, y);
    }
    painter.setPen(Qt::black);
    const QFontMetrics metrics = painter.fontMetrics();
    for (const session::LegendTick& tick : m_legend.ticks) {
        // Fractions count up from the foot: with h = 101, 0.25 lands on y = 75.
        const int y = std::clamp(static_cast<int>((1 - tick.fraction) * (h - 1)), 0, h - 1);
        painter.drawLine(barWidth - 6, y, barWidth + 2, y);
        const int top = std::clamp(y - metrics.height() / 2, 0, h - metrics.height());
        painter.drawText(QRect(textLeft, top, width() - textLeft, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, tick.text);
    }
}

} // namespace ui
