#pragma once

#include <QPixmap>
#include <QSize>

namespace ui {

// The program's own logo, drawn rather than loaded: a hanging array of boxes sending out sound.
QPixmap drawLogo(QSize size);

} // namespace ui
