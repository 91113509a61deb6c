/*
 * Places the boxes of a hang one below another and keeps the result for its readers. The
 * constructor builds two chains from one set of inputs: the first follows the stored inclinations
 * through chainBoxOutlines, the second adds up the angle choices and walks down the front faces in
 * halves. They round at different steps, so even equal inclinations may give slightly different
 * points. drawnOutlines runs the first chain again in a frame the caller picks.
 */
#include "model/hang_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace model {

namespace {

double turn(double degrees, float anglePi)
{
    return degrees * static_cast<double>(anglePi) / 180.0;
}

QPointF single(double x, double y)
{
    return {toSingle(x), toSingle(y)};
}

QPointF axisOf(double radians)
{
    // y is negated because a positive inclination points down: 0 degrees gives (1, 0), 90 degrees
    // gives (0, -1).
    return {std::cos(radians), -std::sin(radians)};
}

} // namespace

// The y steps are written as y - (ySign x length) x cos: with ySign = +1 exactly the side view's expression,
// with -1 exactly the mechanical view's, since a change of sign rounds nothing.
std::vector<BoxOutline> chainBoxOutlines(const BoxType& type, const std::vector<double>& inclinations,
                                         const PlacementFrame& frame)
{
    const double front = type.alturacaixa;
    const double depth = type.fonscaixa;
    const double rear = type.alturaposterior;
    const double wedge = type.anglefalca;
    const double s = frame.ySign;
    std::vector<BoxOutline> boxes;
    boxes.reserve(inclinations.size());
    QPointF top = frame.hangingPoint;
    for (const double inclination : inclinations) {
        const double theta = turn(inclination, frame.anglePi);
        const double panel = turn(inclination + wedge, frame.anglePi);
        BoxOutline box;
        box.A = top;
        // For a front of 0.4 m at 30 degrees, B lies 0.2 m behind A and 0.346 m below it; with
        // ySign = -1 that drop is added to y instead.
        box.B = single(box.A.x() - front * std::sin(theta), box.A.y() - s * front * std::cos(theta));
        box.C = single(box.B.x() - depth * std::cos(panel), box.B.y() + s * depth * std::sin(panel));
        box.D = single(box.C.x() + rear * std::sin(theta), box.C.y() + s * rear * std::cos(theta));
        boxes.push_back(box);
        // The next box starts from the rounded corner, so neighbours share the very same point and
        // rounding carries down the chain.
        top = box.B;
    }
    return boxes;
}

HangGeometry::HangGeometry(const BoxType& type, double hangingHeight,
                           const std::vector<double>& storedInclinations,
                           const std::vector<double>& angleChoices)
    : HangGeometry(HangInputs{type, hangingHeight, storedInclinations, angleChoices})
{
}

HangGeometry::HangGeometry(HangInputs inputs)
    : m_inputs(std::move(inputs))
{
    // These refer to m_inputs because the parameter has already been moved from.
    const BoxType& type = m_inputs.type;
    const double hangingHeight = m_inputs.hangingHeight;
    const std::vector<double>& storedInclinations = m_inputs.storedInclinations;
    const std::vector<double>& angleChoices = m_inputs.angleChoices;
    // The shorter list decides the count, so both chains hold the same boxes; surplus values stay
    // in inputs() but place nothing.
    const std::size_t count = std::min(storedInclinations.size(), angleChoices.size());
    m_stackLength = stackHeight(type, static_cast<int>(count));

    const std::vector<double> stored(storedInclinations.begin(), storedInclinations.begin() + count);
    const std::vector<BoxOutline> outlines =
        chainBoxOutlines(type, stored, {QPointF(0, hangingHeight), 1, pi});
    for (std::size_t i = 0; i < count; ++i) {
        const BoxOutline& box = outlines[i];
        BoxPlacement placement;
        placement.inclination = stored[i];
        placement.frontTop = box.A;
        placement.frontBottom = box.B;
        placement.frontMiddle = (box.A + box.B) / 2;
        placement.axis = axisOf(radians(stored[i]));
        placement.rearBottom = box.C;
        placement.rearTop = box.D;
        m_drawn.push_back(placement);
    }

    const double halfFace = static_cast<double>(type.alturacaixa) / 2;
    const double depth = type.fonscaixa;
    const double rear = type.alturaposterior;
    double Sx = 0; // metres walked back and down the front faces from the hanging point
    double Sy = 0;
    double theta = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Choices of 2, 1 and 3 degrees give absolute inclinations of 2, 3 and 6.
        theta += angleChoices[i];
        const double r = radians(theta);
        // Each half step is rounded before it is summed; rounding the sums instead could shift the
        // points the rays start from.
        const double dx = toSingle(halfFace * std::sin(r));
        const double dy = toSingle(halfFace * std::cos(r));
        BoxPlacement placement;
        placement.inclination = theta;
        placement.frontTop = {-Sx, hangingHeight - Sy};
        // The first half step reaches the middle of the face, the second its bottom, where the
        // next box begins, so the points must be read between the additions.
        Sy += dy;
        Sx += dx;
        placement.frontMiddle = {-Sx, hangingHeight - Sy};
        Sy += dy;
        Sx += dx;
        placement.frontBottom = {-Sx, hangingHeight - Sy};
        placement.axis = axisOf(r);
        const double panel = radians(theta + static_cast<double>(type.anglefalca));
        placement.rearBottom =
            placement.frontBottom + QPointF(-depth * std::cos(panel), depth * std::sin(panel));
        placement.rearTop = placement.rearBottom + QPointF(rear * std::sin(r), rear * std::cos(r));
        m_aimed.push_back(placement);
    }
}

std::vector<BoxOutline> HangGeometry::drawnOutlines(const PlacementFrame& frame) const
{
    // Taken from the placed boxes, since the inputs may list more inclinations than were placed.
    std::vector<double> inclinations;
    inclinations.reserve(m_drawn.size());
    for (const BoxPlacement& box : m_drawn)
        inclinations.push_back(box.inclination);
    return chainBoxOutlines(m_inputs.type, inclinations, frame);
}

} // namespace model
