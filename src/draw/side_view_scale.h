#pragma once

#include "draw/drawing_surface.h"
#include "draw/pictures.h"
#include "model/design.h"

namespace draw {

// The scale of one redraw and the two frames it defines: the side-view frame of Picture1 and the map frame of
// Picture33 and Picture44. The pictures' user sizes are taken as singles, the precision the program has
// always held them in. The mappings return unrounded doubles; callers round what they store.
struct SideViewScale
{
    float offsetmax = 0; // metres: the farthest audience point, at the right edge
    float alturamax = 0; // metres: the highest point, 1 m below the top edge
    float W1 = 0;        // Picture1's user width
    float H1 = 0;        // Picture1's user height
    float H44 = 0;       // Picture44's user height

    static SideViewScale of(float offsetmax, float alturamax, const Pictures& pictures)
    {
        return {offsetmax, alturamax, model::toSingle(pictures.Picture1.ScaleWidth()),
                model::toSingle(pictures.Picture1.ScaleHeight()),
                model::toSingle(pictures.Picture44.ScaleHeight())};
    }

    // Metres from the floor to the top edge of the view.
    double heightSpan() const { return static_cast<double>(alturamax) + 1; }
    // False when the highest point lies at -1 m or lower: heights then have no picture to go to (the mapping
    // would divide by zero or turn upside down), so the redraw draws nothing that needs one.
    bool hasVerticalScale() const { return heightSpan() > 0; }

    // Map frame, from metres. x is 0 when offsetmax is 0 (which a redraw never leaves it at).
    double mapX(double x) const
    {
        return offsetmax == 0 ? 0.0 : x * static_cast<double>(W1) / static_cast<double>(offsetmax);
    }
    double mapY(double y) const
    {
        return static_cast<double>(H44) - y * static_cast<double>(H1) / heightSpan();
    }

    // Side-view frame, from metres.
    double sideX(double x) const
    {
        return model::IniciEixX +
               (static_cast<double>(W1) - model::IniciEixX) * x / static_cast<double>(offsetmax);
    }
    double sideY(double y) const { return model::IniciEixY - model::IniciEixY * y / heightSpan(); }
};

} // namespace draw
