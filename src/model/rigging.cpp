#include "model/rigging.h"

#include <cmath>

namespace model {

namespace {

// The boxes are placed by turning with the program's pi; the mechanics turn by the same, so that a centre of
// gravity lies where the drawn box has it and the pick for the design's tilt gives back exactly that tilt.
double degreesOf(double radiansValue)
{
    return radiansValue * 180.0 / static_cast<double>(pi);
}

// Unit vectors of a box (or the frame) at inclination degrees, in the side view: toward its rear,
// perpendicular to the front face, and down along the front face.
QPointF rearward(double degrees)
{
    const double theta = radians(degrees);
    return {-std::cos(theta), std::sin(theta)};
}

QPointF downward(double degrees)
{
    const double theta = radians(degrees);
    return {-std::sin(theta), -std::cos(theta)};
}

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

} // namespace

Rigging::Rigging(const HangGeometry& hang, const BoxMass& mass, const RiggingFrame& frame)
    : m_frame(frame)
    , m_hangingPoint(hang.drawn(1).frontTop)
    , m_designTilt(hang.drawn(1).inclination)
{
    QPointF moment; // kg m about the side view's origin
    for (int k = 1; k <= hang.boxCount(); ++k) {
        const BoxPlacement& box = hang.drawn(k);
        const QPointF centre = box.frontTop + mass.centreBehindFront * rearward(box.inclination) +
                               mass.centreBelowTop * downward(box.inclination);
        m_boxCentres.push_back(centre);
        moment += mass.weight * centre;
    }
    m_frameCentre = framePoint(frame.centreFromFront) + frame.centreBelowTop * downward(m_designTilt);
    moment += frame.weight * m_frameCentre;
    m_totalWeight = mass.weight * hang.boxCount() + frame.weight;
    m_centre = m_totalWeight > 0 ? moment / m_totalWeight : framePoint(frame.centreFromFront);
    const QPointF fromFront = m_centre - m_hangingPoint;
    m_centreAlong = dot(fromFront, rearward(m_designTilt));
    m_centreBelow = dot(fromFront, downward(m_designTilt));
}

std::optional<Rigging> Rigging::of(const HangGeometry& hang, const BoxType& type)
{
    if (!type.mass || !type.frame || type.frame->pickPoints.empty() || hang.boxCount() < 1)
        return std::nullopt;
    return Rigging(hang, *type.mass, *type.frame);
}

QPointF Rigging::framePoint(double position) const
{
    return m_hangingPoint + position * rearward(m_designTilt);
}

double Rigging::pickForDesignTilt() const
{
    return m_centreAlong + m_centreBelow * std::tan(radians(m_designTilt));
}

// Hung from one pick the array turns as one body until its centre of gravity lies straight below the pick:
// the frame then leans so that the offset along it, from the centre to the pick, over the depth of the
// centre below it is the tangent of its inclination.
double Rigging::tiltFrom(double position) const
{
    return degreesOf(std::atan2(position - m_centreAlong, m_centreBelow));
}

int Rigging::proposedPickPoint() const
{
    int best = 1;
    double bestOff = std::fabs(tiltFrom(m_frame.pickPoints.front().position) - m_designTilt);
    for (std::size_t i = 1; i < m_frame.pickPoints.size(); ++i) {
        const double off = std::fabs(tiltFrom(m_frame.pickPoints[i].position) - m_designTilt);
        if (off < bestOff) {
            bestOff = off;
            best = static_cast<int>(i) + 1;
        }
    }
    return best;
}

PickLoad Rigging::pickLoad(int point, double load) const
{
    const PickPoint& pick = m_frame.pickPoints.at(static_cast<std::size_t>(point - 1));
    PickLoad result;
    result.point = point;
    result.load = load;
    result.utilisation = 100 * load / pick.workingLoadLimit;
    if (pick.minimumBreakingLoad && load > 0)
        result.safetyFactor = *pick.minimumBreakingLoad / load;
    return result;
}

OnePointHang Rigging::onePoint(int point) const
{
    OnePointHang hang;
    hang.pick = pickLoad(point, m_totalWeight);
    hang.tilt = tiltFrom(m_frame.pickPoints.at(static_cast<std::size_t>(point - 1)).position);
    return hang;
}

// The motors' chains hang plumb, so only horizontal distances enter the balance of moments about the
// centre of gravity; along a frame at inclination θ those are the distances along it times cos θ.
std::optional<TwoPointHang> Rigging::twoPoints(int front, int rear) const
{
    const double frontX = framePoint(m_frame.pickPoints.at(static_cast<std::size_t>(front - 1)).position).x();
    const double rearX = framePoint(m_frame.pickPoints.at(static_cast<std::size_t>(rear - 1)).position).x();
    const double span = frontX - rearX;
    if (!(span > 0))
        return std::nullopt;
    TwoPointHang hang;
    hang.centreFromFront = m_centre.x() - frontX;
    hang.centreFromRear = m_centre.x() - rearX;
    hang.front = pickLoad(front, m_totalWeight * hang.centreFromRear / span);
    hang.rear = pickLoad(rear, -m_totalWeight * hang.centreFromFront / span);
    return hang;
}

} // namespace model
