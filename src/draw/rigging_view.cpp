/*
 * Draws the rigging over the mechanical view in that view's metres. Points are worked out in the
 * side view's frame, where y goes up, and mechanicalPoint turns each into the downward frame
 * before it is drawn. drawRigging changes the surface's line width from step to step and puts the
 * old one back at the end.
 */
#include "draw/rigging_view.h"

#include "draw/drawing_surface.h"

#include <cmath>

namespace draw {

namespace {

constexpr double tickMetres = 0.04;  // a pick point's tick, up from the frame
constexpr double crossMetres = 0.05; // half the arm of the centre's cross

// The frame's top position metres from its front end, and a point up from it, perpendicular to the frame.
QPointF frameUp(const model::Rigging& rigging, double position, double up)
{
    // At zero tilt up is (0, 1); a small positive tilt leans it toward +x, the audience.
    const double theta = model::radians(rigging.designTilt());
    return rigging.framePoint(position) + up * QPointF(std::sin(theta), std::cos(theta));
}

void chain(DrawingSurface& surface, const model::Rigging& rigging, int point)
{
    // The choice numbers pick points from 1, and at() throws for a number outside the list.
    const double position = rigging.frame().pickPoints.at(static_cast<std::size_t>(point - 1)).position;
    const QPointF pick = mechanicalPoint(rigging, rigging.framePoint(position));
    surface.Line(pick, QPointF(pick.x(), 0), riggingChainColour);
}

} // namespace

QPointF mechanicalPoint(const model::Rigging& rigging, QPointF sideView)
{
    // With the hanging point at (0, 8), the side-view point (1, 7) becomes (2.9 + 1, 0.5 + 1) =
    // (3.9, 1.5).
    const QPointF hanging = rigging.hangingPoint();
    return {2.9 + (sideView.x() - hanging.x()), 0.5 + (hanging.y() - sideView.y())};
}

void drawRigging(DrawingSurface& surface, const model::Rigging& rigging, const model::RiggingChoice& choice)
{
    const int width = surface.DrawWidth();
    surface.setDrawWidth(3);
    surface.Line(mechanicalPoint(rigging, rigging.framePoint(0)),
                 mechanicalPoint(rigging, rigging.framePoint(rigging.frame().length)));
    surface.setDrawWidth(1);
    for (const model::PickPoint& pick : rigging.frame().pickPoints)
        surface.Line(mechanicalPoint(rigging, rigging.framePoint(pick.position)),
                     mechanicalPoint(rigging, frameUp(rigging, pick.position, tickMetres)));

    surface.setDrawWidth(2);
    if (choice.mode == model::PickMode::OnePoint) {
        chain(surface, rigging, choice.pick);
    } else {
        chain(surface, rigging, choice.front);
        chain(surface, rigging, choice.rear);
    }
    const QPointF centre = mechanicalPoint(rigging, rigging.centre());
    surface.Line(centre - QPointF(crossMetres, 0), centre + QPointF(crossMetres, 0), riggingCentreColour);
    surface.Line(centre - QPointF(0, crossMetres), centre + QPointF(0, crossMetres), riggingCentreColour);
    surface.setDrawWidth(1);
    surface.Line(centre, QPointF(centre.x(), 0), riggingCentreColour);
    surface.setDrawWidth(width);
}

} // namespace draw
