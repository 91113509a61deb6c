#pragma once

#include "spl/calculator_state.h"
#include "spl/map_request.h"

namespace spl {

// The pure-tone attenuation coefficient of air (dB per metre) at a frequency in Hz, for a temperature in
// degrees Celsius and a relative humidity in percent, at the standard atmosphere's pressure: the
// equations of ISO 9613-1 for oxygen's and nitrogen's relaxation and the classical absorption.
double airAttenuation(double frequency, double celsius, double humidity);

// The distance (metres) the sound travels from the array's acoustic centre, x 0 at height ycerclefresnel,
// to the centre of the cell at X metres from the array and Y above the floor.
double distanceFromCentre(const CalculatorState& state, float X, float Y);

// When the request's options take the air into account, lowers every cell's final level by the band's
// attenuation over the cell's distance from the acoustic centre. Leaves the levels alone otherwise.
void applyAirAbsorption(CalculatorState& state, const MapRequest& request);

} // namespace spl
