#pragma once

#include "draw/side_view_scale.h"
#include "model/hang_geometry.h"
#include "model/numeric.h"

#include <QPointF>

namespace draw {

class DrawingSurface;

// The box stack of the side view: each box's front face where the hang's geometry places it at its stored
// inclination, drawn into Picture1. Owned by the side view; its arrays hold the last redraw's placement of
// the boxes it drew.
class BoxStack
{
public:
    // Draws the boxes of the hang, odd boxes red first, then even boxes blue. The caller casts the rays next,
    // as the last step of the stack's drawing.
    void PintarCaixa(const model::HangGeometry& hang, const SideViewScale& scale, DrawingSurface& Picture1);

    // Box k's front face at the last redraw that drew it (k = 1..16), metres: x from the hanging point toward
    // the audience, y above the floor; its top end is the bottom end of the box above, box 1's the hanging
    // point.
    QPointF frontTop(int k, float hangingHeight) const
    {
        return k == 1 ? QPointF(0, static_cast<double>(hangingHeight)) : frontBottom(k - 1);
    }
    QPointF frontBottom(int k) const { return {x2caixametres(k), y2caixametres(k)}; }

private:
    model::IndexedFrom1<float, model::mostBoxes> x2caixametres; // metres: bottom end of each box's front face
    model::IndexedFrom1<float, model::mostBoxes> y2caixametres;
    model::IndexedFrom1<float, model::mostBoxes> x1caixa; // side-view units: top end of each front face
    model::IndexedFrom1<float, model::mostBoxes> y1caixa;
    model::IndexedFrom1<float, model::mostBoxes> x2caixa; // side-view units: bottom end of each front face
    model::IndexedFrom1<float, model::mostBoxes> y2caixa;
};

} // namespace draw
