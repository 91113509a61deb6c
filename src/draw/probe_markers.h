#pragma once

#include "draw/side_view_scale.h"
#include "model/design.h"

#include <QColor>
#include <QRectF>

#include <vector>

class QPainter;

namespace draw {

class ImageSurface;

// The colour of probe index's marker and curve (from 0), the same in every picture and plot.
QColor probeColour(int index);

// Which frame of the redraw the probes are placed in.
enum class ProbeFrame {
    SideView, // Picture1's
    Map,      // Picture44's, over which the map is shown
};

// Each probe as a small diamond in its colour with its name at its upper right, drawn through the painter
// where like's picture lies on the painter's device (place, device pixels), at the probe's metres in the
// frame by the scale of the last redraw. Nothing for no probes, or without a vertical scale.
void drawProbeMarkers(QPainter& painter, const ImageSurface& like, const QRectF& place,
                      const SideViewScale& scale, ProbeFrame frame, const std::vector<model::Probe>& probes);

} // namespace draw
