/*
 * Turns a hang into box outlines in metres and strokes them on a surface. The overloads taking a
 * Design first build its geometry, then hand over to those taking a HangGeometry.
 */
#include "draw/mechanical_view.h"

#include "draw/drawing_surface.h"

#include <algorithm>

namespace draw {

std::vector<BoxProfile> mechanicalProfiles(const model::HangGeometry& hang)
{
    return hang.drawnOutlines({QPointF(model::toSingle(2.9), model::toSingle(0.5)), -1, mechanicalPi});
}

std::array<BoxProfile, model::mostBoxes> mechanicalProfiles(const model::Design& design)
{
    // Asking for mostBoxes brings in the unused positions; the copy below has no bounds check and
    // relies on there being no more outlines than that.
    const std::vector<BoxProfile> profiles =
        mechanicalProfiles(model::hangGeometryOf(design, model::mostBoxes));
    std::array<BoxProfile, model::mostBoxes> boxes{};
    std::copy(profiles.begin(), profiles.end(), boxes.begin());
    return boxes;
}

void PintarMecanic(DrawingSurface& surface, const model::HangGeometry& hang)
{
    surface.Cls();
    for (const BoxProfile& box : mechanicalProfiles(hang)) {
        surface.Line(box.A, box.B);
        surface.Line(box.B, box.C);
        surface.Line(box.C, box.D);
        surface.Line(box.D, box.A);
    }
}

void PintarMecanic(DrawingSurface& surface, const model::Design& design)
{
    PintarMecanic(surface, model::hangGeometryOf(design));
}

} // namespace draw
