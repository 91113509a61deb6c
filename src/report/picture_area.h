#pragma once

#include "io/status.h"

#include <QImage>
#include <QString>

namespace session {
class PrincipalSession;
}

namespace report {

// Whether a picture of the picture area carries the map's legend in a strip at its right.
enum class PictureLegend {
    None,
    Beside,
};

// The picture area of the main window as the user sees it: the side view with the visible part of the shown
// map picture over it, each at its place in the window, one image pixel to a window pixel; with a legend,
// the legend the window shows beside the map, in a strip of its own right of the area.
QImage renderPictureArea(session::PrincipalSession& principal, PictureLegend legend = PictureLegend::None);

enum class PictureFormat {
    Png,
    Svg, // the same pixels, in a drawing of the picture area's size
};

// The format a file name asks for: an SVG drawing for a ".svg" name (in any case), else a PNG image.
PictureFormat pictureFormatFor(const QString& path);

// The picture area written through the program's one checked writer.
io::Status writePictureArea(session::PrincipalSession& principal, const QString& path, PictureFormat format,
                            PictureLegend legend = PictureLegend::None);

} // namespace report
