#include "draw/image_surface.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace draw {

ImageSurface::ImageSurface(QSize pixels, QSizeF scale, QSizeF outer)
    : DrawingSurface(scale.width(), scale.height(), outer.width(), outer.height())
    , m_image(pixels, QImage::Format_RGB32)
{
    m_image.fill(BackColor());
    m_background = m_image;
}

void ImageSurface::setBackgroundPicture(const QImage& picture)
{
    m_picture = picture;
}

void ImageSurface::Cls()
{
    // Cleared in place: a redraw clears all three pictures, and a fresh image of this size each time costs
    // more in page faults than the whole drawing that follows.
    if (!m_image.isDetached()) {
        m_image = QImage(m_image.size(), QImage::Format_RGB32);
        m_onBackground = false;
    }
    if (!AutoRedraw() && m_background.size() == m_image.size() && m_background.format() == m_image.format()) {
        int top = 0;
        int rows = m_image.height();
        if (m_onBackground) {
            top = std::max(m_drawnTop, 0);
            rows = std::min(m_drawnBottom, m_image.height() - 1) - top + 1;
        }
        if (rows > 0) {
            const auto lineBytes = static_cast<std::size_t>(m_image.bytesPerLine());
            std::memcpy(m_image.scanLine(top), m_background.constScanLine(top),
                        lineBytes * static_cast<std::size_t>(rows));
        }
        m_onBackground = true;
        m_drawnTop = 0;
        m_drawnBottom = -1;
        return;
    }
    m_onBackground = false;
    m_image.fill(BackColor());
    if (!m_picture.isNull()) {
        QPainter painter(&m_image);
        painter.drawImage(0, 0, m_picture);
    }
}

void ImageSurface::setAutoRedraw(bool on)
{
    if (AutoRedraw() && !on)
        m_background = m_image;
    m_onBackground = false;
    DrawingSurface::setAutoRedraw(on);
}

QImage* ImageSurface::retainedImage()
{
    m_onBackground = false;
    return &m_image;
}

void ImageSurface::markDrawn(double left, double top, double right, double bottom)
{
    if (!m_onBackground || right < left || bottom < top)
        return;
    const double lastRow = m_image.height() - 1;
    const int from = static_cast<int>(std::clamp(std::floor(top), 0.0, lastRow + 1));
    const int to = static_cast<int>(std::clamp(std::ceil(bottom), -1.0, lastRow));
    if (from > to || right < 0 || left >= m_image.width())
        return;
    if (m_drawnTop > m_drawnBottom) {
        m_drawnTop = from;
        m_drawnBottom = to;
        return;
    }
    m_drawnTop = std::min(m_drawnTop, from);
    m_drawnBottom = std::max(m_drawnBottom, to);
}

QPointF ImageSurface::toPixels(QPointF user) const
{
    return {(user.x() - ScaleLeft()) * m_image.width() / ScaleWidth(),
            (user.y() - ScaleTop()) * m_image.height() / ScaleHeight()};
}

QPointF ImageSurface::toUser(QPointF pixels) const
{
    return {ScaleLeft() + pixels.x() * ScaleWidth() / m_image.width(),
            ScaleTop() + pixels.y() * ScaleHeight() / m_image.height()};
}

void ImageSurface::Line(QPointF a, QPointF b, std::optional<QRgb> colour, LineForm form)
{
    const QRgb rgb = colour.value_or(ForeColor());
    if (form == LineForm::Box) {
        fillBox(a, b, rgb);
        return;
    }
    const QPointF pa = toPixels(a);
    const QPointF pb = toPixels(b);
    if (!std::isfinite(pa.x()) || !std::isfinite(pa.y()) || !std::isfinite(pb.x()) || !std::isfinite(pb.y()))
        return;
    // A pen's reach beyond the segment: half its width, its round caps and the rasteriser's rounding.
    const double reach = DrawWidth() + 2.0;
    markDrawn(std::min(pa.x(), pb.x()) - reach, std::min(pa.y(), pb.y()) - reach,
              std::max(pa.x(), pb.x()) + reach, std::max(pa.y(), pb.y()) + reach);
    QPainter painter(&m_image);
    QPen pen{QColor::fromRgb(rgb)};
    pen.setWidth(DrawWidth());
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawLine(pa, pb);
}

void ImageSurface::PSet(QPointF point, std::optional<QRgb> colour)
{
    const QRgb rgb = colour.value_or(ForeColor());
    const QPointF p = toPixels(point);
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return;
    if (DrawWidth() <= 1) {
        const double x = std::floor(p.x());
        const double y = std::floor(p.y());
        if (x >= 0 && y >= 0 && x < m_image.width() && y < m_image.height()) {
            markDrawn(x, y, x, y);
            m_image.setPixel(static_cast<int>(x), static_cast<int>(y), rgb);
        }
        return;
    }
    const double reach = DrawWidth() / 2.0 + 2;
    markDrawn(p.x() - reach, p.y() - reach, p.x() + reach, p.y() + reach);
    QPainter painter(&m_image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(rgb));
    const double radius = DrawWidth() / 2.0;
    painter.drawEllipse(p, radius, radius);
}

// A box covers every pixel from the one holding its left corner to the one holding its right corner, both
// included, and likewise down; in a solid style the border reaches half the line width beyond the rectangle,
// in inside-solid style it stays within it. The painting of the map relies on this rule being exact.
void ImageSurface::fillBox(QPointF a, QPointF b, QRgb colour)
{
    const QPointF pa = toPixels(a);
    const QPointF pb = toPixels(b);
    double left = std::min(pa.x(), pb.x());
    double right = std::max(pa.x(), pb.x());
    double top = std::min(pa.y(), pb.y());
    double bottom = std::max(pa.y(), pb.y());
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
        return;
    if (DrawStyle() != drawStyleInsideSolid) {
        const double half = static_cast<double>(DrawWidth() / 2);
        left -= half;
        right += half;
        top -= half;
        bottom += half;
    }
    const double maxX = m_image.width() - 1;
    const double maxY = m_image.height() - 1;
    const int x0 = static_cast<int>(std::clamp(std::floor(left), 0.0, maxX + 1));
    const int x1 = static_cast<int>(std::clamp(std::floor(right), -1.0, maxX));
    const int y0 = static_cast<int>(std::clamp(std::floor(top), 0.0, maxY + 1));
    const int y1 = static_cast<int>(std::clamp(std::floor(bottom), -1.0, maxY));
    if (x0 > x1 || y0 > y1)
        return;
    markDrawn(x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        std::fill(line + x0, line + x1 + 1, colour);
    }
}

} // namespace draw
