/*
 * Marks probes over a picture: each probe's metres go through the scale to user units of the
 * chosen frame, then through like's user frame to device pixels inside place. Diamond and label
 * are sized in device pixels, so they do not grow with the picture.
 */
#include "draw/probe_markers.h"

#include "draw/image_surface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <iterator>

namespace draw {

QColor probeColour(int index)
{
    static const QColor colours[] = {QColor(31, 119, 180),  QColor(214, 39, 40),  QColor(44, 160, 44),
                                     QColor(148, 103, 189), QColor(255, 127, 14), QColor(23, 190, 207),
                                     QColor(140, 86, 75),   QColor(227, 119, 194)};
    // The eight colours repeat: index 8 gets the first one again.
    return colours[static_cast<std::size_t>(index) % std::size(colours)];
}

void drawProbeMarkers(QPainter& painter, const ImageSurface& like, const QRectF& place,
                      const SideViewScale& scale, ProbeFrame frame, const std::vector<model::Probe>& probes)
{
    // sideX divides by offsetmax, so a zero must be caught here; mapX has its own check.
    if (probes.empty() || !scale.hasVerticalScale() || scale.offsetmax == 0 || place.isEmpty())
        return;
    // Pen, brush, font and antialiasing change below; the matching restore gives the caller's
    // painter its own settings back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double half = 4.5; // device pixels from the diamond's centre to a corner
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const model::Probe& probe = probes[i];
        const QPointF user = frame == ProbeFrame::SideView
                                 ? QPointF(scale.sideX(probe.x), scale.sideY(probe.y))
                                 : QPointF(scale.mapX(probe.x), scale.mapY(probe.y));
        // With place.left() 100, width 400 and a user frame from 0 to 200, user x 50 lands at 200.
        const QPointF at(place.left() + (user.x() - like.ScaleLeft()) * place.width() / like.ScaleWidth(),
                         place.top() + (user.y() - like.ScaleTop()) * place.height() / like.ScaleHeight());
        QPainterPath diamond(at + QPointF(0, -half));
        diamond.lineTo(at + QPointF(half, 0));
        diamond.lineTo(at + QPointF(0, half));
        diamond.lineTo(at + QPointF(-half, 0));
        diamond.closeSubpath();
        const QColor colour = probeColour(static_cast<int>(i));
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(colour);
        painter.drawPath(diamond);
        // The label's bottom edge is level with the diamond's top corner, and its left edge is one
        // pixel past the right corner.
        const QRectF label(at.x() + half + 1, at.y() - half - metrics.height(),
                           metrics.horizontalAdvance(probe.name) + 2, metrics.height());
        painter.setPen(colour.darker(130));
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, probe.name);
    }
    painter.restore();
}

} // namespace draw
