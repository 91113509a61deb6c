#pragma once

#include <QRect>

class QPainter;

namespace session {
struct MapLegend;
}

namespace report {

// The legend beside a map as the main window shows it: the level classes' swatches and captions, or the
// continuous palette's colour bar with its dB marks. place: in the painter's device pixels; the sizes inside
// follow the device's resolution, so a page at 300 dots per inch and a picture at 96 show the same legend.
void drawMapLegend(QPainter& painter, const QRect& place, const session::MapLegend& legend);

} // namespace report
