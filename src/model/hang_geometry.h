#pragma once

#include "model/box_type.h"
#include "model/numeric.h"

#include <QPointF>

#include <vector>

namespace model {

// The outline of one box's profile, each coordinate held in single precision, in the frame it was placed in.
struct BoxOutline
{
    QPointF A; // top of the front face, where the box hangs from the one above
    QPointF B; // bottom of the front face
    QPointF C; // bottom of the rear face
    QPointF D; // top of the rear face
};

// Where and how a chain of boxes is laid out: the top of box 1's front face, the way y grows and the pi the
// inclinations turn by (the mechanical view has always used its own).
struct PlacementFrame
{
    QPointF hangingPoint; // the frame's units: metres
    double ySign = 1;     // +1: y grows upward (the side view's metres); -1: downward (a window's)
    float anglePi = pi;   // the pi that turns degrees to radians
};

// The stack formula: boxes joined front to front from the hanging point down, box k turned by inclinations[k
// - 1] degrees (positive down: the bottom of its front face moves back, toward negative x). Each box's bottom
// panel rises toward the rear by the type's wedge angle over its own inclination, and its rear face is
// parallel to its front. Expressions in double precision, each corner rounded to single, box 1's top kept as
// given.
std::vector<BoxOutline> chainBoxOutlines(const BoxType& type, const std::vector<double>& inclinations,
                                         const PlacementFrame& frame);

// One box of a hang in the side view's metres: x from the hanging point toward the audience, y above the
// floor.
struct BoxPlacement
{
    double inclination = 0; // degrees, positive down: the box's absolute inclination
    QPointF frontTop;       // the ends of the front face
    QPointF frontBottom;
    QPointF frontMiddle;
    QPointF axis; // the front face's outward normal, toward the audience: (cos θ, −sin θ)
    QPointF rearTop;
    QPointF rearBottom;
};

// What a hang's geometry is computed from: the box type, metres above the floor of the top of box 1's front
// face, and per box in use its stored inclination and its angle choice, in degrees (box 1's choice is its
// tilt, each next one its splay from the box above). Two equal inputs give the same geometry to the bit.
struct HangInputs
{
    BoxType type;
    double hangingHeight = 0;
    std::vector<double> storedInclinations;
    std::vector<double> angleChoices;

    friend bool operator==(const HangInputs& a, const HangInputs& b)
    {
        return a.hangingHeight == b.hangingHeight && a.storedInclinations == b.storedInclinations &&
               a.angleChoices == b.angleChoices && a.type == b.type;
    }
    friend bool operator!=(const HangInputs& a, const HangInputs& b) { return !(a == b); }
};

// The hang's geometry, computed once from the box count, the inclinations, the distance to floor and the box
// type, and read by every part that places boxes. It holds the hang twice, because the design holds two
// accounts of each box's inclination that a loaded file may set apart: the stored absolute inclinations
// (which the drawn stack and the mechanical view follow) and the running sums of the angle choices (which
// the rays and the maps follow). When they agree the two chains place the boxes alike, each to the precision
// its readers have always worked in.
class HangGeometry
{
public:
    HangGeometry() = default;
    // storedInclinations and angleChoices in degrees, one per box in use (box 1's angle choice is its tilt,
    // each next one its splay from the box above); hangingHeight in metres above the floor.
    HangGeometry(const BoxType& type, double hangingHeight, const std::vector<double>& storedInclinations,
                 const std::vector<double>& angleChoices);
    explicit HangGeometry(HangInputs inputs);

    // What the geometry was computed from: a holder that keeps it beside a design tells by these whether
    // the design's hang has moved since.
    const HangInputs& inputs() const { return m_inputs; }
    // The type the boxes are of.
    const BoxType& type() const { return m_inputs.type; }
    int boxCount() const { return static_cast<int>(m_drawn.size()); }
    // Metres above the floor of the top of box 1's front face.
    double hangingHeight() const { return m_inputs.hangingHeight; }
    // Metres: the front faces laid end to end, boxes x front height; the clearance the distance to floor
    // must leave is measured against it.
    double stackLength() const { return m_stackLength; }

    // Box k (1..boxCount()) at its stored inclination. The front face's ends are single-precision values,
    // each box's top its predecessor's bottom.
    const BoxPlacement& drawn(int k) const { return m_drawn.at(static_cast<std::size_t>(k - 1)); }
    // Box k (1..boxCount()) at the running sum of the angle choices down to it. The front face is walked in
    // half faces whose extents are single-precision values summed in double, so its middle lands where the
    // rays have always started.
    const BoxPlacement& aimed(int k) const { return m_aimed.at(static_cast<std::size_t>(k - 1)); }
    // The boxes at their stored inclinations, laid out in another frame (a window's) by the same stack
    // formula.
    std::vector<BoxOutline> drawnOutlines(const PlacementFrame& frame) const;

private:
    HangInputs m_inputs;
    double m_stackLength = 0;
    std::vector<BoxPlacement> m_drawn;
    std::vector<BoxPlacement> m_aimed;
};

} // namespace model
