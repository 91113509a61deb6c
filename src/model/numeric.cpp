#include "model/numeric.h"

#include <cmath>
#include <limits>

namespace model {

double roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, which is round-to-nearest-even unless someone changed it.
    return std::nearbyint(value);
}

namespace {

template <typename Int> std::optional<Int> toInteger(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = roundHalfEven(value);
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(rounded);
}

} // namespace

std::optional<qint16> toInt16(double value)
{
    return toInteger<qint16>(value);
}

std::optional<qint32> toInt32(double value)
{
    return toInteger<qint32>(value);
}

} // namespace model
