#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>
#include <utility>

class QImage;

namespace draw {
class ImageSurface;
}

namespace ui {

// Shows a drawing surface's image inside an optional sunken border and reports pointer moves in its user
// units.
class PictureWidget final : public QWidget
{
    Q_OBJECT

public:
    PictureWidget(draw::ImageSurface& surface, int border, QWidget* parent);

    // The image shown in place of the surface's own, which still maps the pointer; none: the surface's.
    void setShownImage(std::function<const QImage&()> image) { m_shownImage = std::move(image); }

signals:
    void pointerMoved(QPointF userPoint);
    // The left button pressed at this place.
    void clicked(QPointF userPoint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    draw::ImageSurface& m_surface;
    int m_border;
    std::function<const QImage&()> m_shownImage;
};

} // namespace ui
