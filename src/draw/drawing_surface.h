#pragma once

#include <QImage>
#include <QPointF>
#include <QRgb>

#include <optional>

namespace draw {

// The form of a Line call: a segment between the two points, or a box with the two points as opposite
// corners.
enum class LineForm {
    Segment,
    Box,
};

constexpr int drawStyleSolid = 0;
constexpr int drawStyleInsideSolid = 6; // a box's border lies inside its rectangle
constexpr int drawModeCopyPen = 13;

// The drawing operations every picture offers: the side view, the two map pictures and the mechanical view.
// Coordinates are user units of the surface's own scale (x to the right, y downward). The base keeps the
// settings every surface shares; implementations add what they do with each call.
class DrawingSurface
{
public:
    DrawingSurface(double scaleWidth, double scaleHeight, double outerWidth, double outerHeight);
    virtual ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    // The user frame: left, top, width and height in user units.
    virtual void setScale(double left, double top, double width, double height);
    // Sets the user height alone, keeping left, top and width.
    virtual void setScaleHeight(double height);
    double ScaleLeft() const { return m_scaleLeft; }
    double ScaleTop() const { return m_scaleTop; }
    double ScaleWidth() const { return m_scaleWidth; }
    double ScaleHeight() const { return m_scaleHeight; }

    // Outer size in the units of the containing window (pixels), borders included; not always whole.
    double Width() const { return m_outerWidth; }
    double Height() const { return m_outerHeight; }

    // Erases what was drawn, back to the background colour and image (see AutoRedraw for what stays).
    virtual void Cls() = 0;
    // A segment, or with LineForm::Box a rectangle filled with the colour; the foreground colour by default.
    virtual void Line(QPointF a, QPointF b, std::optional<QRgb> colour = std::nullopt,
                      LineForm form = LineForm::Segment) = 0;
    // One dot of the current line width.
    virtual void PSet(QPointF point, std::optional<QRgb> colour = std::nullopt) = 0;

    virtual void setDrawWidth(int pixels);
    int DrawWidth() const { return m_drawWidth; }
    virtual void setDrawStyle(int style);
    int DrawStyle() const { return m_drawStyle; }
    virtual void setDrawMode(int mode);
    int DrawMode() const { return m_drawMode; }
    // While on, drawing goes to the retained image. Switching it off keeps what was drawn so far as the
    // background, so that a later Cls erases only what was drawn after the switch.
    virtual void setAutoRedraw(bool on);
    bool AutoRedraw() const { return m_autoRedraw; }
    // Shows the retained image at once.
    virtual void Refresh();

    // The retained image in pixels, for the map rotation; null where the surface keeps no image.
    virtual QImage* retainedImage() { return nullptr; }
    // The retained image's size in pixels, read without painting or touching the image, so that a later Cls
    // still restores only what was drawn since the last one; empty where the surface keeps no image.
    virtual std::optional<QSize> retainedSize() const { return std::nullopt; }

    QRgb ForeColor() const { return m_foreColor; }
    QRgb BackColor() const { return m_backColor; }
    void setBackColor(QRgb colour) { m_backColor = colour; }

private:
    double m_scaleLeft = 0;
    double m_scaleTop = 0;
    double m_scaleWidth;
    double m_scaleHeight;
    double m_outerWidth;
    double m_outerHeight;
    int m_drawWidth = 1;
    int m_drawStyle = drawStyleSolid;
    int m_drawMode = drawModeCopyPen;
    bool m_autoRedraw = false;
    QRgb m_foreColor = qRgb(0, 0, 0);
    QRgb m_backColor = qRgb(255, 255, 255);
};

} // namespace draw
