#pragma once

namespace draw {

class DrawingSurface;

// The three pictures of the main window: the side view draws into all three and the level map is painted
// into the two map pictures.
struct Pictures
{
    DrawingSurface& Picture1;  // the side view, 118 x 118 user units
    DrawingSurface& Picture33; // the unturned map picture
    DrawingSurface& Picture44; // the shown map picture, over the side view's plotting region
};

// The line width (pixels) of all three pictures; the side view and the map change it on all three at once.
void setDrawWidth(Pictures pictures, int pixels);

} // namespace draw
