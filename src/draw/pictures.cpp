/*
 * Passes one width to each picture; the copied struct still refers to the caller's surfaces.
 */
#include "draw/pictures.h"

#include "draw/drawing_surface.h"

namespace draw {

void setDrawWidth(Pictures pictures, int pixels)
{
    pictures.Picture1.setDrawWidth(pixels);
    pictures.Picture33.setDrawWidth(pixels);
    pictures.Picture44.setDrawWidth(pixels);
}

} // namespace draw
