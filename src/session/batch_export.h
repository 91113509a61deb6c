#pragma once

#include "coverage/audience.h"

#include <QString>

#include <optional>
#include <vector>

namespace spl {
struct CalculatorState;
}

namespace session {

// The grid as "row,column,x,y,level_db" lines in the C locale, each number with enough digits to read back
// the same single; the error's text when the file cannot be written.
std::optional<QString> writeGridCsv(const spl::CalculatorState& state, const QString& path);
// The audience's levels as "area,x,y,level_db" lines, level_db empty for a point beyond the map.
std::optional<QString> writeAudienceCsv(const std::vector<coverage::AudienceLevel>& levels,
                                        const QString& path);

} // namespace session
