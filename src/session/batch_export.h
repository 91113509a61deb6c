#pragma once

#include "coverage/audience.h"
#include "io/status.h"

#include <QString>

#include <vector>

namespace spl {
struct CalculatorState;
}

namespace session {

// The grid as "row,column,x,y,level_db" lines in the C form whatever the locale (a point, no grouping),
// each number with enough digits to read back the same single. Written through io::OutputFile, so a
// failure leaves the path as it was and says why.
io::Status writeGridCsv(const spl::CalculatorState& state, const QString& path);
// The audience's levels as "area,x,y,level_db" lines, level_db empty for a point beyond the map.
io::Status writeAudienceCsv(const std::vector<coverage::AudienceLevel>& levels, const QString& path);

} // namespace session
