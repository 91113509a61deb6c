#pragma once

#include "coverage/band_average.h"
#include "io/status.h"

#include <QString>

#include <functional>
#include <vector>

class QPaintDevice;

namespace coverage {
struct ProbeFigures;
}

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

// The probes' curves as "probe,kind,frequency_hz,level_db" lines: each probe's single frequencies (kind
// "single"), then its third-octave bands (kind "band", the band's nominal centre), numbers in the C form.
io::Status writeProbeCsv(const coverage::ProbeFigures& figures, const QString& path);

// Each box's arrival at each probe as "probe,box,distance_m,time_ms,level_db" lines, probe by probe, boxes
// counted from 1, the level that of the box alone in the figures' band.
io::Status writeArrivalsCsv(const coverage::ProbeFigures& figures, const QString& path);

// A plot as a picture of 960 x 600: an SVG (with the title) or a PNG on white, by the path's ending; a
// failure for any other ending, which names it.
io::Status writePlotFile(const QString& path, const QString& title,
                         const std::function<void(QPaintDevice&)>& draw);

} // namespace session
