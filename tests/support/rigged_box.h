#pragma once

#include "model/hang_geometry.h"
#include "model/rigging.h"

#include <QList>

#include <optional>
#include <vector>

// A box whose dimensions are exact in binary, 0.25 m front, 0.5 m deep, square at the back and no wedge, so
// that a hang of splays 0 is a straight column: 50 kg, its centre 0.2 m behind the front face and 0.125 m
// below its top. Its frame: 10 kg, 1 m long, its centre 0.4 m from the front end and 0.05 m below the top,
// pick points every 0.1 m from firstPick to 0.9 m.
inline model::BoxType riggedBox(double workingLoadLimit = 500,
                                std::optional<double> breakingLoad = std::nullopt, int mostBoxes = 16,
                                double firstPick = 0.1)
{
    model::BoxType type;
    type.name = QStringLiteral("Rigged");
    type.alturacaixa = 0.25f;
    type.fonscaixa = 0.5f;
    type.alturaposterior = 0.25f;
    type.anglefalca = 0;
    type.splays = {0, 0.5, 10};
    type.tilts = {0, 0.5, 20};
    type.radiatingHeight = 0.24;
    type.mass = model::BoxMass{50, 0.2, 0.125};
    model::RiggingFrame frame;
    frame.weight = 10;
    frame.length = 1;
    frame.centreFromFront = 0.4;
    frame.centreBelowTop = 0.05;
    for (double position = firstPick; position < 0.95; position += 0.1)
        frame.pickPoints.push_back({position, workingLoadLimit, breakingLoad});
    frame.mostBoxes = mostBoxes;
    frame.minimumSafetyFactor = 5;
    type.frame = frame;
    return type;
}

// Hung 10 m above the floor, each box at the given absolute inclination (degrees), the angle choices
// agreeing.
inline model::HangGeometry riggedHang(const model::BoxType& type, const QList<double>& inclinations)
{
    std::vector<double> stored(inclinations.begin(), inclinations.end());
    std::vector<double> choices;
    double above = 0;
    for (const double inclination : stored) {
        choices.push_back(inclination - above);
        above = inclination;
    }
    return {type, 10, stored, choices};
}

inline model::Rigging riggingOf(const model::BoxType& type, const QList<double>& inclinations)
{
    const std::optional<model::Rigging> rig = model::Rigging::of(riggedHang(type, inclinations), type);
    Q_ASSERT(rig);
    return *rig;
}
