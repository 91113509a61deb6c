/*
 * Paints a hanging row of tilted boxes and the waves they send out over a dark gradient, on a
 * transparent pixmap of the size asked for. All lengths are fractions of that width and height, so
 * the same code fills a wide strip or a square.
 */
#include "ui/logo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ui {

QPixmap drawLogo(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    QLinearGradient sky(0, 0, w, h);
    sky.setColorAt(0, QColor(20, 40, 110));
    sky.setColorAt(1, QColor(70, 10, 90));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRoundedRect(QRectF(0, 0, w, h), h * 0.12, h * 0.12);
    // A curved hang of boxes on the left, each tilted a little more than the one above.
    const int boxes = 5;
    // Five boxes share 80% of the height: at h = 100 each gets 16, and they start at y = 10, 26,
    // 42, 58 and 74.
    const double boxH = h * 0.8 / boxes;
    for (int k = 0; k < boxes; ++k) {
        painter.save();
        painter.translate(w * 0.16 - k * boxH * 0.08, h * 0.1 + k * boxH);
        painter.rotate(k * 4.0);
        painter.setBrush(k % 2 ? QColor(60, 120, 255) : QColor(255, 60, 60));
        painter.drawRect(QRectF(-w * 0.07, 0, w * 0.09, boxH * 0.9));
        painter.restore();
    }
    // Wave fronts reaching out to the audience.
    const QColor waves[] = {QColor(255, 0, 255), QColor(255, 60, 0), QColor(255, 230, 0),
                            QColor(0, 230, 120)};
    for (int i = 0; i < 4; ++i) {
        QPen pen(waves[i]);
        pen.setWidthF(h * 0.05);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const double r = w * (0.22 + 0.16 * i);
        // Qt counts arc angles in sixteenths of a degree: this runs from -40 to +40 degrees,
        // opening to the right.
        painter.drawArc(QRectF(w * 0.18 - r, h * 0.5 - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
    }
    return pixmap;
}

} // namespace ui
