#pragma once

#include "coverage/band_average.h"
#include "io/status.h"

#include <QString>

#include <vector>

namespace spl {
struct CalculatorState;
}

namespace session {

struct CoverageRow;

// The grid as "row,column,x,y,level_db" lines in the C form whatever the locale (a point, no grouping),
// each number with enough digits to read back the same single. Written through io::OutputFile, so a
// failure leaves the path as it was and says why.
io::Status writeGridCsv(const spl::CalculatorState& state, const QString& path);
// The levels as "band_hz,area,x,y,level_db" lines band after band, then the average's with band_hz
// "average"; level_db empty for a point beyond the map. Of the areas 1 to areaCount, one without a single
// point has one line in its place with x, y and level_db empty.
io::Status writeAudienceCsv(const std::vector<coverage::BandLevels>& bands,
                            const std::vector<coverage::AudienceLevel>& average, int areaCount,
                            const QString& path);

// The coverage table as "area,band_hz,points,min_db,max_db,mean_db,spread_db,beyond" lines, band_hz
// "average" for the average's rows and the figures empty for an area wholly beyond the map.
io::Status writeCoverageTableCsv(const std::vector<CoverageRow>& rows, const QString& path);

} // namespace session
