#pragma once

#include "model/box_type.h"
#include "model/hang_geometry.h"

#include <QPointF>

#include <optional>
#include <vector>

namespace model {

// What one pick point carries, against its ratings.
struct PickLoad
{
    int point = 0;          // 1.., in the order the frame lists its pick points (front to rear)
    double load = 0;        // kg
    double utilisation = 0; // per cent of the pick point's working load limit
    std::optional<double>
        safetyFactor; // breaking load over load, where the breaking load is given and load > 0
};

// The array flown from one pick point: it turns until its centre of gravity hangs straight below the pick.
struct OnePointHang
{
    PickLoad pick;   // carries the whole weight
    double tilt = 0; // degrees, positive down: box 1's inclination the array settles at
};

// The array flown from two pick points whose motors hold the frame at box 1's inclination.
struct TwoPointHang
{
    PickLoad front;
    PickLoad rear;
    // Metres, horizontal, positive toward the audience: where the centre of gravity lies from the front
    // pick and from the rear pick.
    double centreFromFront = 0;
    double centreFromRear = 0;
};

// The mechanics of a hang: the boxes placed as the hang's drawn chain places them (the stored inclinations),
// the frame on top of box 1 at box 1's inclination, their weights and centres of gravity. A value computed
// from the hang and the type; everything in kilograms, metres of the side view (x from the hanging point
// toward the audience, y above the floor) and degrees of inclination (positive down).
//
// The frame's top, along which its positions and pick points are measured, is taken through the top of box
// 1's front face: the frame's own height is not in a type's data, and the few centimetres it would lift the
// picks move the figures by far less than the data's own precision.
class Rigging
{
public:
    // hang must hold at least one box.
    Rigging(const HangGeometry& hang, const BoxMass& mass, const RiggingFrame& frame);

    // The hang's mechanics; none when the type lacks its box's mass or its frame, or nothing hangs.
    static std::optional<Rigging> of(const HangGeometry& hang, const BoxType& type);

    const RiggingFrame& frame() const { return m_frame; }
    int boxCount() const { return static_cast<int>(m_boxCentres.size()); }
    // kg: the boxes and the frame.
    double totalWeight() const { return m_totalWeight; }
    // The whole array's centre of gravity, frame included.
    QPointF centre() const { return m_centre; }
    // Box k's (1..boxCount()) centre of gravity.
    QPointF boxCentre(int k) const { return m_boxCentres.at(static_cast<std::size_t>(k - 1)); }
    QPointF frameCentre() const { return m_frameCentre; }
    // The top of box 1's front face, the frame's front end.
    QPointF hangingPoint() const { return m_hangingPoint; }
    // Degrees: box 1's stored inclination, the frame's.
    double designTilt() const { return m_designTilt; }

    // The point of the frame's top that lies position metres from its front end.
    QPointF framePoint(double position) const;
    // Metres along the frame from its front end: the pick that hangs the array at the design's tilt.
    double pickForDesignTilt() const;
    // Degrees: box 1's inclination when the array hangs from one pick position metres along the frame.
    double tiltFrom(double position) const;
    // The pick point (1..) whose tilt lies nearest the design's; of two as near, the front one.
    int proposedPickPoint() const;

    // The array hung from pick point 1.. alone.
    OnePointHang onePoint(int point) const;
    // The array hung from the pick points front and rear (1..); none unless the front one lies ahead of the
    // rear one along the frame.
    std::optional<TwoPointHang> twoPoints(int front, int rear) const;

private:
    PickLoad pickLoad(int point, double load) const;

    RiggingFrame m_frame;
    std::vector<QPointF> m_boxCentres;
    QPointF m_frameCentre;
    QPointF m_hangingPoint;
    QPointF m_centre;
    double m_totalWeight = 0;
    double m_designTilt = 0;
    // The centre of gravity in the frame's own terms, which do not change as the array turns: metres along
    // the frame from its front end and metres below its top.
    double m_centreAlong = 0;
    double m_centreBelow = 0;
};

} // namespace model
