/*
 * Paints an image inside an optional border and turns pointer positions into the surface's user
 * units for its signals. Painting and mapping both shift by m_border, so the two must stay in
 * step.
 */
#include "ui/picture_widget.h"

#include "draw/image_surface.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

PictureWidget::PictureWidget(draw::ImageSurface& surface, int border, QWidget* parent)
    : QWidget(parent)
    , m_surface(surface)
    , m_border(border)
{
    // Without tracking, Qt would report moves only while a button is held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_border > 0) {
        painter.fillRect(rect(), palette().window());
        painter.setPen(palette().dark().color());
        painter.drawLine(0, 0, width() - 1, 0);
        painter.drawLine(0, 0, 0, height() - 1);
        painter.setPen(palette().light().color());
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
    painter.drawImage(m_border, m_border, m_shownImage ? m_shownImage() : m_surface.image());
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event)
{
    // With a border of 2, widget position (12, 7) is (10, 5) in the image, before toUser maps it.
    const QPointF inside = event->position() - QPointF(m_border, m_border);
    emit pointerMoved(m_surface.toUser(inside));
}

void PictureWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    emit clicked(m_surface.toUser(event->position() - QPointF(m_border, m_border)));
}

} // namespace ui
