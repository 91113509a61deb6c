#pragma once

namespace draw {

class DrawingSurface;

// The three pictures of the main window that the side view draws into.
struct Pictures
{
    DrawingSurface& Picture1;  // the side view, 118 x 118 user units
    DrawingSurface& Picture33; // the unturned map picture
    DrawingSurface& Picture44; // the shown map picture, over the side view's plotting region
};

} // namespace draw
