#pragma once

#include "model/air_attenuation.h"
#include "spl/calculator_state.h"
#include "spl/map_request.h"

namespace spl {

// The classic map's air absorption takes its coefficient from the one both models share.
using model::airAttenuation;

// The distance (metres) the sound travels from the array's acoustic centre, x 0 at height ycerclefresnel,
// to the centre of the cell at X metres from the array and Y above the floor.
double distanceFromCentre(const CalculatorState& state, float X, float Y);

// When the request's options take the air into account, lowers every cell's final level by the band's
// attenuation over the cell's distance from the acoustic centre. Leaves the levels alone otherwise.
void applyAirAbsorption(CalculatorState& state, const MapRequest& request);

} // namespace spl
