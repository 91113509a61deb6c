#pragma once

#include <cmath>

namespace spl {

// Decimal logarithm as the program has always taken it: the natural logarithm over that of 10, which can
// differ from std::log10 in the last bit.
inline double decimalLog(double value)
{
    return std::log(value) / std::log(10.0);
}

} // namespace spl
