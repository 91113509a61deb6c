#pragma once

#include "draw/area_line_ends.h"
#include "draw/pictures.h"
#include "spl/calculator_state.h"
#include "spl/map_request.h"

#include <QRgb>

namespace render {

// The user heights the map's painting leaves on the pictures: the side view's 118 units and the map
// pictures' 1.8 x 118, the map's full height of (alturamax + 1) x 1.8 metres.
constexpr double sideViewScaleHeight = 118;
constexpr double mapScaleHeight = 212.4;

// Sets those heights, as every painting of a map does, for a map read as painted but never painted.
void setMapScaleHeights(draw::Pictures pictures);

// The classic grid (spl::CalcularNearField), then the pictures left drawing one pixel wide, as the map's
// painting has always found them. Why no grid was built, if so.
spl::MapProblem CalcularNearField(spl::CalculatorState& state, const spl::MapRequest& request,
                                  draw::Pictures pictures);

// The colour of step i (0..255) of class k's gradient: magenta to red, red to yellow, yellow to green, green
// to cyan, cyan to blue, blue to black.
QRgb classColour(int k, int i);

// How FerDistribucionsSPL puts its boxes on the map pictures.
enum class Painter {
    // The final pixels of each row worked out at once, on surfaces that keep an image; pixel for pixel what
    // ThroughSurface paints on an image surface. Surfaces without an image are painted through the surface.
    Fast,
    // Every box painted through the surface, 256 per band into each picture, as the map has always been.
    ThroughSurface,
};

// Which of the map pictures take the bands' pixels; both take their settings all the same.
enum class BandPictures {
    Both,
    // Picture44 is left as it is, for a caller that clears it before it turns the map onto it.
    UnturnedOnly,
};

// Paints rows 1..PartYFarField of the map into Picture33 and Picture44 as colour bands, one per level class
// present, loud to quiet from the array, each as long as the class's cells of the row together and painted
// as a 256-step gradient. longmetres (the column width) is not used: the band lengths use resoluciox.
// resolucioy is the row height in metres. The fast painter shares the rows among the calling thread and the
// request's row threads.
void FerDistribucionsSPL(const spl::CalculatorState& state, const spl::MapRequest& request,
                         draw::Pictures pictures, int PartYFarField, float longmetres, float resolucioy,
                         Painter painter = Painter::Fast, BandPictures which = BandPictures::Both);

// Draws the audience-area lines over the finished map, the last area first, into Picture33 and Picture44;
// then, above an ear height of 0, the listeners' dashed lines.
void RepintarAreas(const spl::MapRequest& request, const draw::AreaLineEnds& areaLineEnds,
                   draw::Pictures pictures);

} // namespace render
