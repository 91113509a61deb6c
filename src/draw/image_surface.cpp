#include "draw/image_surface.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace draw {

ImageSurface::ImageSurface(QSize pixels, QSizeF scale, QSizeF outer)
    : DrawingSurface(scale.width(), scale.height(), outer.width(), outer.height())
    , m_size(pixels)
    , m_freshColour(BackColor())
{
}

QImage& ImageSurface::pixels()
{
    if (m_image.isNull() && !m_size.isEmpty()) {
        m_image = QImage(m_size, QImage::Format_RGB32);
        m_image.fill(m_freshColour);
    }
    return m_image;
}

void ImageSurface::setBackgroundPicture(const QImage& picture)
{
    paintKeptCalls();
    m_picture = picture;
}

void ImageSurface::setPaintsWhenRead(bool on)
{
    m_paintsWhenRead = on;
}

const QImage& ImageSurface::image() const
{
    // The surface itself is never const: a const reader (the window's paint, a picture export) sees the
    // pixels it would have seen had every call been painted at once.
    auto* surface = const_cast<ImageSurface*>(this);
    surface->paintKeptCalls();
    return surface->pixels();
}

ImageSurface::Settings ImageSurface::settings() const
{
    return {ScaleLeft(), ScaleTop(),  ScaleWidth(), ScaleHeight(),
            DrawWidth(), DrawStyle(), BackColor(),  AutoRedraw()};
}

void ImageSurface::applySettings(const Settings& settings)
{
    DrawingSurface::setScale(settings.left, settings.top, settings.width, settings.height);
    DrawingSurface::setDrawWidth(settings.drawWidth);
    DrawingSurface::setDrawStyle(settings.drawStyle);
    setBackColor(settings.backColor);
    if (settings.autoRedraw != AutoRedraw()) {
        m_onBackground = false;
        DrawingSurface::setAutoRedraw(settings.autoRedraw);
    }
}

void ImageSurface::paintKeptCalls()
{
    if (m_kept.empty())
        return;
    const Settings now = settings();
    std::vector<KeptCall> kept;
    kept.swap(m_kept);
    for (const KeptCall& call : kept) {
        applySettings(call.settings);
        switch (call.kind) {
        case CallKind::Cls:
            clearNow();
            break;
        case CallKind::Line:
            lineNow(call.a, call.b, call.colour, call.form);
            break;
        case CallKind::PSet:
            dotNow(call.a, call.colour);
            break;
        case CallKind::KeepBackground:
            m_background = m_image;
            m_onBackground = false;
            break;
        }
    }
    applySettings(now);
    // The storage stays for the next run of calls.
    kept.clear();
    m_kept.swap(kept);
}

void ImageSurface::Cls()
{
    if (m_paintsWhenRead) {
        // A clear leaves the background colour and picture under retained drawing, and otherwise the
        // background the last KeepBackground takes: what else came before it cannot be seen.
        auto kept = m_kept.end();
        if (!AutoRedraw())
            while (kept != m_kept.begin() && std::prev(kept)->kind != CallKind::KeepBackground)
                --kept;
        else
            kept = m_kept.begin();
        m_kept.erase(kept, m_kept.end());
        m_kept.push_back({CallKind::Cls, settings(), {}, {}, std::nullopt, LineForm::Segment});
        return;
    }
    paintKeptCalls();
    clearNow();
}

void ImageSurface::clearNow()
{
    // Cleared in place: a redraw clears all three pictures, and a fresh image of this size each time costs
    // more in page faults than the whole drawing that follows.
    // An image someone else holds (the window's last complete map while the live map of a change is on
    // its way) is left to them: the clear goes to the one held back at the last such clear, once nobody
    // holds that any more, whose pages the process already has.
    if (!m_image.isDetached()) {
        if (m_spare.isDetached() && m_spare.size() == m_size && m_spare.format() == QImage::Format_RGB32) {
            m_image.swap(m_spare);
        } else {
            m_spare = m_image;
            m_image = QImage(m_size, QImage::Format_RGB32);
        }
        m_onBackground = false;
    }
    if (!AutoRedraw() && m_background.isNull()) {
        m_background = QImage(m_size, QImage::Format_RGB32);
        m_background.fill(m_freshColour);
    }
    if (!AutoRedraw() && m_background.size() == m_image.size() && m_background.format() == m_image.format()) {
        if (m_onBackground)
            restoreDrawn();
        else
            std::memcpy(m_image.bits(), m_background.constBits(),
                        static_cast<std::size_t>(m_image.sizeInBytes()));
        m_onBackground = true;
        m_drawn.clear();
        m_drawnBytes = 0;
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
    if (m_paintsWhenRead) {
        // The kept calls carry the switch in their settings; only the background it takes is a call.
        if (AutoRedraw() && !on)
            m_kept.push_back({CallKind::KeepBackground, settings(), {}, {}, std::nullopt, LineForm::Segment});
        DrawingSurface::setAutoRedraw(on);
        return;
    }
    paintKeptCalls();
    if (AutoRedraw() && !on)
        m_background = m_image;
    m_onBackground = false;
    DrawingSurface::setAutoRedraw(on);
}

QImage* ImageSurface::retainedImage()
{
    paintKeptCalls();
    m_onBackground = false;
    m_drawn.clear();
    return &pixels();
}

void ImageSurface::markDrawn(QPointF a, QPointF b, double reach, bool box)
{
    if (!m_onBackground)
        return;
    // Each row costs a call besides its pixels; a stroke's rows each span its slope and its reach.
    const double rows = std::fabs(a.y() - b.y()) + 2 * reach + 1;
    const double run = std::fabs(a.x() - b.x());
    const double pixelsPerRow = box ? run + 1 : run / std::max(1.0, std::fabs(a.y() - b.y())) + 2 * reach + 2;
    m_drawnBytes +=
        std::min(rows, m_size.height() + 0.0) * (std::min(pixelsPerRow, m_size.width() + 0.0) * 4 + 32);
    if (!std::isfinite(m_drawnBytes) || m_drawnBytes > static_cast<double>(m_image.sizeInBytes())) {
        m_onBackground = false;
        m_drawn.clear();
        return;
    }
    m_drawn.push_back({a, b, reach, box});
}

void ImageSurface::restoreDrawn()
{
    const double lastRow = m_image.height() - 1;
    const double lastColumn = m_image.width() - 1;
    for (const DrawnStroke& s : m_drawn) {
        const double top = std::min(s.a.y(), s.b.y()) - s.reach;
        const double bottom = std::max(s.a.y(), s.b.y()) + s.reach;
        const int from = static_cast<int>(std::clamp(std::floor(top), 0.0, lastRow + 1));
        const int to = static_cast<int>(std::clamp(std::ceil(bottom), -1.0, lastRow));
        const double dy = s.b.y() - s.a.y();
        for (int row = from; row <= to; ++row) {
            double left = std::min(s.a.x(), s.b.x());
            double right = std::max(s.a.x(), s.b.x());
            if (!s.box && dy != 0) {
                // The part of the segment whose points lie within reach of this row's pixels.
                double t0 = (row - s.reach - s.a.y()) / dy;
                double t1 = (row + 1 + s.reach - s.a.y()) / dy;
                if (t0 > t1)
                    std::swap(t0, t1);
                t0 = std::max(t0, 0.0);
                t1 = std::min(t1, 1.0);
                if (t0 > t1)
                    continue;
                const double x0 = s.a.x() + t0 * (s.b.x() - s.a.x());
                const double x1 = s.a.x() + t1 * (s.b.x() - s.a.x());
                left = std::min(x0, x1);
                right = std::max(x0, x1);
            }
            const int first =
                static_cast<int>(std::clamp(std::floor(left - s.reach - 1), 0.0, lastColumn + 1));
            const int last = static_cast<int>(std::clamp(std::ceil(right + s.reach), -1.0, lastColumn));
            if (first > last)
                continue;
            const auto offset = static_cast<std::size_t>(first) * sizeof(QRgb);
            std::memcpy(m_image.scanLine(row) + offset, m_background.constScanLine(row) + offset,
                        static_cast<std::size_t>(last - first + 1) * sizeof(QRgb));
        }
    }
}

QPointF ImageSurface::toPixels(QPointF user) const
{
    return {(user.x() - ScaleLeft()) * m_size.width() / ScaleWidth(),
            (user.y() - ScaleTop()) * m_size.height() / ScaleHeight()};
}

QPointF ImageSurface::toUser(QPointF pixels) const
{
    return {ScaleLeft() + pixels.x() * ScaleWidth() / m_size.width(),
            ScaleTop() + pixels.y() * ScaleHeight() / m_size.height()};
}

void ImageSurface::Line(QPointF a, QPointF b, std::optional<QRgb> colour, LineForm form)
{
    if (m_paintsWhenRead) {
        m_kept.push_back({CallKind::Line, settings(), a, b, colour, form});
        return;
    }
    paintKeptCalls();
    lineNow(a, b, colour, form);
}

void ImageSurface::lineNow(QPointF a, QPointF b, std::optional<QRgb> colour, LineForm form)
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
    markDrawn(pa, pb, reach, false);
    QPainter painter(&pixels());
    QPen pen{QColor::fromRgb(rgb)};
    pen.setWidth(DrawWidth());
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawLine(pa, pb);
}

void ImageSurface::PSet(QPointF point, std::optional<QRgb> colour)
{
    if (m_paintsWhenRead) {
        m_kept.push_back({CallKind::PSet, settings(), point, {}, colour, LineForm::Segment});
        return;
    }
    paintKeptCalls();
    dotNow(point, colour);
}

void ImageSurface::dotNow(QPointF point, std::optional<QRgb> colour)
{
    const QRgb rgb = colour.value_or(ForeColor());
    const QPointF p = toPixels(point);
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return;
    if (DrawWidth() <= 1) {
        const double x = std::floor(p.x());
        const double y = std::floor(p.y());
        if (x >= 0 && y >= 0 && x < m_size.width() && y < m_size.height()) {
            markDrawn({x, y}, {x, y}, 0, true);
            pixels().setPixel(static_cast<int>(x), static_cast<int>(y), rgb);
        }
        return;
    }
    const double reach = DrawWidth() / 2.0 + 2;
    markDrawn(p - QPointF(reach, reach), p + QPointF(reach, reach), 0, true);
    QPainter painter(&pixels());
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
    const double maxX = m_size.width() - 1;
    const double maxY = m_size.height() - 1;
    const int x0 = static_cast<int>(std::clamp(std::floor(left), 0.0, maxX + 1));
    const int x1 = static_cast<int>(std::clamp(std::floor(right), -1.0, maxX));
    const int y0 = static_cast<int>(std::clamp(std::floor(top), 0.0, maxY + 1));
    const int y1 = static_cast<int>(std::clamp(std::floor(bottom), -1.0, maxY));
    if (x0 > x1 || y0 > y1)
        return;
    markDrawn(QPointF(x0, y0), QPointF(x1, y1), 0, true);
    QImage& image = pixels();
    for (int y = y0; y <= y1; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + x0, line + x1 + 1, colour);
    }
}

} // namespace draw
