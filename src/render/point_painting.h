#pragma once

#include "draw/area_line_ends.h"
#include "draw/pictures.h"
#include "render/map_colours.h"
#include "spl/calculator_state.h"
#include "spl/map_request.h"

namespace render {

// Paints the map into Picture33 cell by cell: every pixel whose centre lies in a cell of the grid (in the
// map frame, the grid's top row reaching the picture's top edge and its last row the bottom edge) takes the
// colour of that cell's level; pixels beyond the grid's last column keep what they showed. Writes the pixels
// of the picture's image directly; a picture without an image is left as it is. Leaves the pictures' user
// heights as the band painting does.
void paintLevelPoints(const spl::CalculatorState& state, const spl::MapRequest& request,
                      draw::Pictures pictures, const ColourScale& scale);

// The listeners' line of each area in use (the design's seleccio), earHeight metres above the area's line
// in the map frame (whose height the design's alturamax sets), dashed, the last area first; nothing at an
// ear height of 0.
void drawListeningLines(const draw::AreaLineEnds& ends, const model::Design& design,
                        const model::DesignFigures& figures, float earHeight, draw::DrawingSurface& surface);

} // namespace render
