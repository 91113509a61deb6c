#pragma once

#include <QPointF>
#include <QWidget>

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

signals:
    void pointerMoved(QPointF userPoint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    draw::ImageSurface& m_surface;
    int m_border;
};

} // namespace ui
