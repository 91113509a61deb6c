#pragma once

#include "model/numeric.h"
#include "spl/array_case.h"
#include "spl/calculator_state.h"
#include "spl/cell_level.h"
#include "spl/map_grid.h"
#include "spl/map_request.h"
#include "support/design_builders.h"

#include <QLocale>

#include <vector>

// Box angles in degrees: box 1's tilt first, then the splay between each box and the next.
using BoxAngles = std::vector<int>;

// The angles of `boxes` boxes hanging straight, box 1 tilted by `tilt`.
inline BoxAngles straightArray(int boxes, int tilt = 0)
{
    BoxAngles angles(static_cast<std::size_t>(boxes), 0);
    angles[0] = tilt;
    return angles;
}

// A map request for an array with these angles, its top `top` metres above the floor, with the figures a
// side-view redraw leaves for an audience whose far end is `offsetmax` metres away and whose highest point
// (or the array's top) is `alturamax`. Texts are in the C locale.
inline spl::MapRequest mapRequest(const BoxAngles& angles, double top, float alturamax, float offsetmax)
{
    spl::MapRequest request;
    request.design.numcaixes = static_cast<qint16>(angles.size() - 1);
    for (std::size_t k = 0; k < angles.size(); ++k)
        request.design.angles(static_cast<int>(k) + 1) = entered(angles[k]);
    request.design.distanciaterra = entered(top);
    request.figures.alturamax = alturamax;
    request.figures.offsetmax = offsetmax;
    return request;
}

// A state for a band, as choosing it in the calculator window leaves it.
inline spl::CalculatorState stateAt(qint16 frequencia)
{
    spl::CalculatorState state;
    state.frequencia = frequencia;
    state.landamig = model::toSingle(static_cast<double>(state.velso) / (2.0 * frequencia));
    return state;
}

// A run up to every cell's level for a band: the array's case, the grid and every cell's level, touching
// no picture.
inline spl::CalculatorState cellLevelsOf(const spl::MapRequest& request, qint16 frequencia)
{
    spl::CalculatorState state = stateAt(frequencia);
    spl::CasInclinacio(state, request);
    if (spl::CalcularNearField(state, request) != spl::MapProblem::None)
        qFatal("no grid");
    spl::computeCellLevels(state, request);
    return state;
}
