#pragma once

#include "draw/area_line_ends.h"
#include "draw/pictures.h"
#include "render/map_colours.h"
#include "spl/calculator_state.h"
#include "spl/map_request.h"

class QImage;

namespace render {

// Paints the map into Picture33 cell by cell: every pixel whose centre lies in a cell of the grid (in the
// map frame, the grid's top row reaching the picture's top edge and its last row the bottom edge) takes the
// colour of that cell's level; pixels beyond the grid's last column keep what they showed. Writes the pixels
// of the picture's image directly; a picture without an image is left as it is. Leaves the pictures' user
// heights as the band painting does.
void paintLevelPoints(const spl::CalculatorState& state, const spl::MapRequest& request,
                      draw::Pictures pictures, const ColourScale& scale);

// Where a painting's rows go besides Picture33's image: the first `columns` pixels of each of its first
// `rows` rows are copied into `image` as soon as painted, while they are at hand.
struct RowCopy
{
    QImage& image;
    int columns;
    int rows;
};

// paintLevelPoints, each row also copied as the copy says; whether the rows were painted (Picture33 has an
// image of 32-bit pixels and the state a grid), as nothing is copied otherwise.
bool paintLevelPoints(const spl::CalculatorState& state, const spl::MapRequest& request,
                      draw::Pictures pictures, const ColourScale& scale, const RowCopy& copy);

// The listeners' line of each area in use (the design's seleccio), earHeight metres above the area's line
// in the map frame (whose height the design's alturamax sets), dashed, the last area first; nothing at an
// ear height of 0.
void drawListeningLines(const draw::AreaLineEnds& ends, const model::Design& design,
                        const model::DesignFigures& figures, float earHeight, draw::DrawingSurface& surface);

} // namespace render
