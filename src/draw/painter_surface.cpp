/*
 * Draws through a QPainter into a rectangle of its device, laid out like a given ImageSurface.
 * Points go from user units to that image's pixels, then by factor() into the place; pen widths
 * and dots, given in pixels, take the same factor and keep their proportions. The painter must
 * outlive the surface.
 */
#include "draw/painter_surface.h"

#include "draw/image_surface.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace draw {

PainterSurface::PainterSurface(QPainter& painter, const ImageSurface& like, const QRectF& place)
    : DrawingSurface(like.ScaleWidth(), like.ScaleHeight(), like.Width(), like.Height())
    , m_painter(painter)
    , m_place(place)
    , m_pixels(like.image().size())
{
    // The base constructor takes only the sizes; this adds the left and top origin.
    setScale(like.ScaleLeft(), like.ScaleTop(), like.ScaleWidth(), like.ScaleHeight());
}

void PainterSurface::Line(QPointF a, QPointF b, std::optional<QRgb> colour, LineForm form)
{
    if (m_place.isEmpty())
        return;
    const QColor shade(colour.value_or(ForeColor()));
    if (form == LineForm::Box) {
        // The corners may come in either order; normalizing avoids a negative width or height.
        m_painter.fillRect(QRectF(toDevice(a), toDevice(b)).normalized(), shade);
        return;
    }
    m_painter.setPen(QPen(shade, DrawWidth() * factor(), Qt::SolidLine, Qt::RoundCap));
    m_painter.drawLine(toDevice(a), toDevice(b));
}

void PainterSurface::PSet(QPointF point, std::optional<QRgb> colour)
{
    if (m_place.isEmpty())
        return;
    // A width of 3 at a factor of 2 gives a radius of 3.
    const double radius = std::max(1, DrawWidth()) * factor() / 2;
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(QColor(colour.value_or(ForeColor())));
    m_painter.drawEllipse(toDevice(point), radius, radius);
    m_painter.setBrush(Qt::NoBrush);
}

QPointF PainterSurface::toDevice(QPointF user) const
{
    const double x = (user.x() - ScaleLeft()) / ScaleWidth() * m_pixels.width();
    const double y = (user.y() - ScaleTop()) / ScaleHeight() * m_pixels.height();
    return m_place.topLeft() + QPointF(x, y) * factor();
}

} // namespace draw
