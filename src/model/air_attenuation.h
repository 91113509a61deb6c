#pragma once

namespace model {

// The pure-tone attenuation coefficient of air (dB per metre) at a frequency in Hz, for a temperature in
// degrees Celsius and a relative humidity in percent, at the standard atmosphere's pressure: the
// equations of ISO 9613-1 for oxygen's and nitrogen's relaxation and the classical absorption. Both level
// models read it, so it lives below them.
double airAttenuation(double frequency, double celsius, double humidity);

} // namespace model
