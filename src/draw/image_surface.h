#pragma once

#include "draw/drawing_surface.h"

#include <QImage>
#include <QSize>

namespace draw {

// A drawing surface backed by an image of its client area, as the windows show it. The image is what the
// widget paints; the background layer holds what was drawn while AutoRedraw was on, once it is switched off.
class ImageSurface final : public DrawingSurface
{
public:
    // pixels: the client area; scale: the user width and height; outer: Width and Height in window pixels.
    ImageSurface(QSize pixels, QSizeF scale, QSizeF outer);

    void setBackgroundPicture(const QImage& picture);

    void Cls() override;
    void Line(QPointF a, QPointF b, std::optional<QRgb> colour = std::nullopt,
              LineForm form = LineForm::Segment) override;
    void PSet(QPointF point, std::optional<QRgb> colour = std::nullopt) override;
    void setAutoRedraw(bool on) override;
    // Whatever is written through it is erased by the next Cls in full.
    QImage* retainedImage() override;

    const QImage& image() const { return m_image; }
    // User units to pixel coordinates of the image (not rounded).
    QPointF toPixels(QPointF user) const;
    // Pixel coordinates of the image to user units.
    QPointF toUser(QPointF pixels) const;

private:
    void fillBox(QPointF a, QPointF b, QRgb colour);
    // Pixels: what a call has painted lies within these bounds (before clipping to the image).
    void markDrawn(double left, double top, double right, double bottom);

    QImage m_image;
    QImage m_background;
    QImage m_picture;
    // While m_onBackground, the image is the background but for the rows from m_drawnTop to m_drawnBottom
    // (none when the top lies below the bottom), so that a Cls restores those rows alone: a redraw clears all
    // three pictures and draws a few lines on them, and copying every pixel back cost more than the drawing.
    bool m_onBackground = false;
    int m_drawnTop = 0;
    int m_drawnBottom = -1;
};

} // namespace draw
