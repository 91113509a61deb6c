#pragma once

#include "spl/calculator_state.h"
#include "spl/map_request.h"

namespace spl {

// The level in dB of numca boxes (a real: partial counts come from the Fresnel zones) driven with pot watts;
// 0 for no boxes.
float CalcularSPLInicial(double pot, double numca);

// The same for boxes whose one box gives levelAbove100 dB over 100 dB at 1 m (the box type's figure): for the
// classic box, CalcularSPLInicial(500, numca) bit for bit.
float boxesLevel(double levelAbove100, double numca);

// Classifies the array as straight or curved, tilted or not (tipusarray), and sets its total level and, for
// a curved array, the geometry of its curved part. The request's box angles must be numbers.
void CasInclinacio(CalculatorState& state, const MapRequest& request);

// The curved part's horizontal and vertical extent, then its radius (cases 3 and 4).
void Calcularampladaarray(CalculatorState& state, const MapRequest& request);
void CalcularRadi(CalculatorState& state);

} // namespace spl
