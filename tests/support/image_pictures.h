#pragma once

#include "draw/image_surface.h"
#include "draw/pictures.h"

// The main window's three pictures on images: the side view and the two map pictures, at their pixel
// sizes, user frames and outer sizes.
struct ImagePictures
{
    draw::ImageSurface Picture1{QSize(617, 289), QSizeF(118, 118), QSizeF(621, 293)};
    draw::ImageSurface Picture33{QSize(786, 488), QSizeF(178, 212.4), QSizeF(786, 487.8)};
    draw::ImageSurface Picture44{QSize(786, 488), QSizeF(178, 212.4), QSizeF(786, 487.8)};

    draw::Pictures map() { return {Picture1, Picture33, Picture44}; }
};
