#pragma once

#include "draw/drawing_surface.h"

#include <QImage>
#include <QSize>

#include <vector>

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
    // What a call painted, in pixels (before clipping to the image): within `reach` of the segment from a
    // to b, or with `box` the rectangle with those corners.
    void markDrawn(QPointF a, QPointF b, double reach, bool box);
    // Copies back from the background the pixels of every stroke marked since the last Cls.
    void restoreDrawn();

    struct DrawnStroke
    {
        QPointF a;
        QPointF b;
        double reach;
        bool box;
    };

    QImage m_image;
    QImage m_background;
    QImage m_picture;
    // While m_onBackground, the image is the background but for m_drawn, so that a Cls restores those pixels
    // alone: a redraw clears all three pictures and draws a few lines on each, and copying every pixel back
    // cost more than the drawing. Strokes that would cost more to restore one by one than the whole image
    // (m_drawnBytes, an estimate) turn m_onBackground off, and the next Cls copies every pixel.
    bool m_onBackground = false;
    std::vector<DrawnStroke> m_drawn;
    double m_drawnBytes = 0;
};

} // namespace draw
