#pragma once

#include "session/map_option_controls.h"

#include <QWidget>

namespace ui {

// The main window's colour bar: a continuous palette from its lowest level at the foot to its loudest at the
// head, with the session's level marks beside it, where the class swatches otherwise stand.
class LegendBar final : public QWidget
{
    Q_OBJECT

public:
    explicit LegendBar(QWidget* parent);

    void setLegend(const session::MapLegend& legend);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    session::MapLegend m_legend;
};

} // namespace ui
