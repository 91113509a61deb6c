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

    // While on, what is cleared and drawn, and retained drawing switched on and off, is kept as calls and
    // painted only when the image is next read or something else is done to it: a run of redraws nobody
    // looks at (the batch tool's, one after each of its choices) then costs no pixels, and the image read is
    // the one the calls would have painted. Off again, the calls kept are painted before the next one.
    void setPaintsWhenRead(bool on);

    void Cls() override;
    void Line(QPointF a, QPointF b, std::optional<QRgb> colour = std::nullopt,
              LineForm form = LineForm::Segment) override;
    void PSet(QPointF point, std::optional<QRgb> colour = std::nullopt) override;
    void setAutoRedraw(bool on) override;
    // Whatever is written through it is erased by the next Cls in full.
    QImage* retainedImage() override;
    std::optional<QSize> retainedSize() const override { return m_size; }

    const QImage& image() const;
    // User units to pixel coordinates of the image (not rounded).
    QPointF toPixels(QPointF user) const;
    // Pixel coordinates of the image to user units.
    QPointF toUser(QPointF pixels) const;

private:
    // The settings a kept call is painted with: those of the moment it was made.
    struct Settings
    {
        double left;
        double top;
        double width;
        double height;
        int drawWidth;
        int drawStyle;
        QRgb backColor;
        bool autoRedraw;
    };
    // KeepBackground: retained drawing switched off, which takes the image as it then is for the background.
    enum class CallKind { Cls, Line, PSet, KeepBackground };
    struct KeptCall
    {
        CallKind kind;
        Settings settings;
        QPointF a;
        QPointF b;
        std::optional<QRgb> colour;
        LineForm form;
    };
    Settings settings() const;
    void applySettings(const Settings& settings);
    // The image, made on first use: a picture never painted (the batch tool's side view when it writes no
    // picture) costs no memory.
    QImage& pixels();
    // Paints the kept calls, in their order and each with its settings.
    void paintKeptCalls();
    void clearNow();
    void lineNow(QPointF a, QPointF b, std::optional<QRgb> colour, LineForm form);
    void dotNow(QPointF point, std::optional<QRgb> colour);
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

    QSize m_size;
    // The colour the surface was made in, which a picture not yet painted shows.
    QRgb m_freshColour;
    QImage m_image;
    // The image a clear left to whoever held it, for a later clear to draw on again once it is free.
    QImage m_spare;
    // Null while it is the picture the surface was made with, all m_freshColour.
    QImage m_background;
    QImage m_picture;
    // While m_onBackground, the image is the background but for m_drawn, so that a Cls restores those pixels
    // alone: a redraw clears all three pictures and draws a few lines on each, and copying every pixel back
    // cost more than the drawing. Strokes that would cost more to restore one by one than the whole image
    // (m_drawnBytes, an estimate) turn m_onBackground off, and the next Cls copies every pixel.
    bool m_onBackground = false;
    std::vector<DrawnStroke> m_drawn;
    double m_drawnBytes = 0;
    bool m_paintsWhenRead = false;
    // Since the last clear at most (but for the background a KeepBackground takes, which a later clear
    // without retained drawing shows): what was before it could not be seen after it.
    std::vector<KeptCall> m_kept;
};

} // namespace draw
