#pragma once

#include "model/length_unit.h"
#include "model/rigging.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace model {

// What the figures of a hang's mechanics are shown without.
constexpr char noRiggingData[] = "The box type has no rigging data";

enum class PickMode {
    OnePoint,
    TwoPoints,
};

// How the user hangs the array: from one point or two, the pick point for one, the front and rear pick
// points for two (each 1.. in the frame's order) and the least safety factor against breaking they accept.
struct RiggingChoice
{
    PickMode mode = PickMode::OnePoint;
    int pick = 1;
    int front = 1;
    int rear = 1;
    double minimumSafetyFactor = 0; // breaking load over load; never below the type's

    friend bool operator==(const RiggingChoice& a, const RiggingChoice& b)
    {
        return a.mode == b.mode && a.pick == b.pick && a.front == b.front && a.rear == b.rear &&
               a.minimumSafetyFactor == b.minimumSafetyFactor;
    }
};

// The choice a hang starts from: the pick point that comes nearest the design's tilt; the frame's first
// and last pick points; the type's minimum safety factor.
RiggingChoice defaultRiggingChoice(const Rigging& rigging);

// The figures of both ways of hanging, one a line, as the batch tool prints them and the report lists them:
// "Total weight: 812.0 kg", "Centre of gravity: x -0.412 m, y 9.876 m", "One point: pick at 0.350 m from the
// frame's front; nearest pick point 7 at 0.360 m gives tilt 4.5 deg" (the proposed point, whatever
// choice.pick), "Two points: front 512.3 kg, rear 299.7 kg", "Utilisation: front 51 %, rear 30 % of WLL",
// "Safety factor: 5.2 (minimum 4.0)" (the lower of the two picks', only where a breaking load is given),
// then every warning of either way as "Warning: ...". degreeUnit follows a tilt (" deg", or "°"). With feet
// every length is in feet (two decimals) and every weight in pounds ("Total weight: 1790.2 lb").
QStringList riggingFigures(const Rigging& rigging, const RiggingChoice& choice, const QLocale& locale,
                           const QString& degreeUnit, LengthUnit unit = LengthUnit::Metres);

// The figures of one way of hanging, as the mechanical view lists them beside its picture, warnings last.
QStringList onePointFigures(const Rigging& rigging, const RiggingChoice& choice, const QLocale& locale,
                            LengthUnit unit = LengthUnit::Metres);
QStringList twoPointFigures(const Rigging& rigging, const RiggingChoice& choice, const QLocale& locale,
                            LengthUnit unit = LengthUnit::Metres);
// Those of the way the choice hangs the array.
QStringList chosenFigures(const Rigging& rigging, const RiggingChoice& choice, const QLocale& locale,
                          LengthUnit unit = LengthUnit::Metres);

// The shortfalls of each way of hanging in words with their figures, each without the "Warning: " the
// lists put before it. The box count against the frame's limit is among both.
QStringList onePointWarnings(const Rigging& rigging, const RiggingChoice& choice, const QLocale& locale,
                             LengthUnit unit = LengthUnit::Metres);
QStringList twoPointWarnings(const Rigging& rigging, const RiggingChoice& choice, const QLocale& locale,
                             LengthUnit unit = LengthUnit::Metres);

} // namespace model
