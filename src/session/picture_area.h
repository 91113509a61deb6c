#pragma once

#include <QImage>

namespace session {

class PrincipalSession;

// The picture area of the main window as the user sees it: the side view with the visible part of the shown
// map picture over it, each at its place in the window, one image pixel to a window pixel.
QImage renderPictureArea(PrincipalSession& principal);

} // namespace session
