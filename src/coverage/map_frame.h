#pragma once

#include "spl/map_request.h"

#include <QPointF>

#include <optional>

namespace coverage {

// How one map picture's user units become pixels of its image: pixel = (user - origin) x perUnit.
struct PixelScale
{
    QPointF origin{0, 0};  // user units at the image's upper-left corner
    QPointF perUnit{1, 1}; // pixels per user unit, across and down

    QPointF toPixels(QPointF user) const;
    QPointF toUser(QPointF pixels) const;
};

// Everything needed to take a point of the audience to the shown, turned map and back to the unturned
// grid: the map frame of the side view's last redraw, both map pictures' pixel scales and the turn the
// run applied. A plain value copied from the run, so a sweep, the optimiser or a report can keep one per
// map without holding the pictures.
struct MapFrame
{
    double offsetmax = 1; // metres at the side view's right edge
    double alturamax = 0; // metres: the highest point, 1 m below the top edge of the side view
    double W1 = 118;      // Picture1's user width
    double H1 = 118;      // Picture1's user height
    double H44 = 212.4;   // the map pictures' user height while the map is painted
    PixelScale shown;     // Picture44, the turned map
    PixelScale unturned;  // Picture33, the map as computed
    QPointF pivot{18, 0}; // pixels of Picture44 the map turns about
    double angle = 0;     // radians, clockwise on the screen; 0: the map is not turned

    // Metres (x from the array, z above the floor) to the map frame's user units, and back.
    QPointF toMapUnits(double x, double z) const;
    QPointF toMetres(QPointF mapUnits) const;

    // The point of the unturned map, metres, whose turned copy lies at (x, z) on the shown map: the
    // shown pixel turned back about the pivot by minus the angle, not rounded. At angle 0 the point
    // itself, bit for bit.
    QPointF unturn(double x, double z) const;
};

// The frame of the request's map turned by angle radians, from the request's view: the frame a run that
// paints and turns the map into pictures of that view leaves (render::mapFrameOf).
MapFrame mapFrameOf(const spl::MapRequest& request, double angle);

} // namespace coverage
