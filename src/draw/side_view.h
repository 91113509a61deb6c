#pragma once

#include "draw/area_geometry.h"
#include "draw/axis_captions.h"
#include "draw/box_stack.h"
#include "draw/coverage_rays.h"
#include "draw/pictures.h"
#include "model/design.h"

#include <QLocale>

namespace draw {

class DrawingSurface;

using model::GetMaximX;

// The side view: its redraw and the working state that lasts from one redraw to the next (area lines, box
// placement, ray bookkeeping). Owned by the main window's session for the whole run.
class SideView
{
public:
    // The redraw every change ends in, by the figures worked out from the same design: redraws the three
    // pictures (areas, boxes, rays, axes, in that order) and rewrites the axis captions. A descending area is
    // reported once through warn, before anything is cleared.
    void DibuixarGeneral(const model::Design& design, const model::DesignFigures& figures, Pictures pictures,
                         AxisCaptions& captions, const QLocale& locale, const WarningSink& warn);

    // The divisions and the two axes of the side view, at the current line width.
    void Pintareixos(DrawingSurface& Picture1) const;

    const AreaLineEnds& areaLineEnds() const { return m_areaGeometry.ends(); }
    const AreaGeometry& areaGeometry() const { return m_areaGeometry; }
    // Where each box's ray ended at the last redraw.
    const CoverageRays& rays() const { return m_rays; }
    // Where each box's front face hung at the last redraw.
    const BoxStack& boxStack() const { return m_boxStack; }

private:
    void PintarDivX(DrawingSurface& Picture1) const;
    void PintarDivY(DrawingSurface& Picture1) const;

    AreaGeometry m_areaGeometry;
    BoxStack m_boxStack;
    CoverageRays m_rays;
};

} // namespace draw
