#pragma once

#include "draw/drawing_surface.h"

#include <QRectF>
#include <QSize>

class QPainter;

namespace draw {

class ImageSurface;

// A picture drawn as vectors through a painter onto a place of its device: each call of a redraw becomes a
// line, a box or a dot of the painter, so the lines stay sharp at any size. Nothing is erased: the redraw's
// clears would only wipe what lies under it (a map). The painter and the device belong to the caller.
class PainterSurface final : public DrawingSurface
{
public:
    // like: the program's own picture, whose user frame and size in pixels this one takes; place: where its
    // image lies on the painter's device, in the device's pixels. An empty place draws nothing.
    PainterSurface(QPainter& painter, const ImageSurface& like, const QRectF& place);

    void Cls() override {}
    void Line(QPointF a, QPointF b, std::optional<QRgb> colour, LineForm form) override;
    void PSet(QPointF point, std::optional<QRgb> colour) override;

private:
    // Device pixels for one pixel of the program's picture.
    double factor() const { return m_place.width() / m_pixels.width(); }
    QPointF toDevice(QPointF user) const;

    QPainter& m_painter;
    QRectF m_place;
    QSize m_pixels;
};

} // namespace draw
