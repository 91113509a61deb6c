/*
 * Subtracts the air's loss from matriudB in place, rows in parallel, so a second call on the same
 * cells would subtract it twice.
 */
#include "spl/air_absorption.h"

#include "spl/parallel_rows.h"

#include <cmath>

namespace spl {

double distanceFromCentre(const CalculatorState& state, float X, float Y)
{
    const double dy = static_cast<double>(Y) - state.ycerclefresnel;
    // A cell 3 m out and 4 m below the centre gives 5 m.
    return std::hypot(static_cast<double>(X), dy);
}

void applyAirAbsorption(CalculatorState& state, const MapRequest& request)
{
    if (!request.design.options.air)
        return;
    const double alpha =
        airAttenuation(state.frequencia, request.design.options.celsius, request.design.options.humidity);
    const int columns = state.numcolumnes;
    forEachRow(state.numfiles, request.rowThreads, [&](int row) {
        throwIfCancelled(request);
        const float* x = state.matriuX.row(row);
        const float* y = state.matriuY.row(row);
        float* level = state.matriudB.row(row);
        // At 0.02 dB per metre, a cell 50 m away loses 1 dB.
        for (int i = 0; i < columns; ++i)
            level[i] = model::toSingle(level[i] - alpha * distanceFromCentre(state, x[i], y[i]));
    });
}

} // namespace spl
