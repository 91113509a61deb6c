#include "session/csv_export.h"

#include "io/output_file.h"
#include "session/coverage_session.h"
#include "spl/calculator_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

namespace session {

namespace {

// The shortest text of nine significant digits, as "%.9g" in the C locale writes it: a single reads back as
// the same single. std::to_chars never looks at the locale, which Qt sets from the user's at start-up, so a
// decimal comma cannot split a field.
QByteArray number(double value)
{
    char text[32];
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9);
    return QByteArray(text, end.ptr - text);
}

// A machine-readable export: the header line, then the body's lines, each write checked.
io::Status writeLines(const QString& path, const QByteArray& header,
                      const std::function<io::Status(io::OutputFile&)>& body)
{
    io::OutputFile file;
    if (const io::Status opened = file.open(path); !opened)
        return opened;
    if (const io::Status written = file.write(header); !written)
        return written;
    if (const io::Status written = body(file); !written)
        return written;
    return file.commit();
}

} // namespace

io::Status writeGridCsv(const spl::CalculatorState& state, const QString& path)
{
    return writeLines(path, "row,column,x,y,level_db\n", [&state](io::OutputFile& file) {
        const int rows = state.matriudB.rows();
        const int columns = state.matriudB.columns();
        for (int r = 1; r <= rows; ++r) {
            QByteArray lines;
            for (int c = 1; c <= columns; ++c)
                lines += QByteArray::number(r) + ',' + QByteArray::number(c) + ',' +
                         number(state.matriuX(r, c)) + ',' + number(state.matriuY(r, c)) + ',' +
                         number(state.matriudB(r, c)) + '\n';
            if (const io::Status written = file.write(lines); !written)
                return written;
        }
        return io::Status::success();
    });
}

io::Status writeAudienceCsv(const std::vector<coverage::BandLevels>& bands,
                            const std::vector<coverage::AudienceLevel>& average, int areaCount,
                            const QString& path)
{
    const auto lines = [areaCount](const QByteArray& band,
                                   const std::vector<coverage::AudienceLevel>& levels) {
        QByteArray text;
        // The points come area by area in order, so an area without any is the gap before the next one's.
        int area = 1;
        const auto areasBefore = [&](int next) {
            for (; area < next; ++area)
                text += band + ',' + QByteArray::number(area) + ",,,\n";
        };
        for (const coverage::AudienceLevel& l : levels) {
            areasBefore(l.point.area);
            area = l.point.area + 1;
            text += band + ',' + QByteArray::number(l.point.area) + ',' + number(l.point.x) + ',' +
                    number(l.point.y) + ',' + (l.level ? number(*l.level) : QByteArray()) + '\n';
        }
        areasBefore(areaCount + 1);
        return text;
    };
    return writeLines(path, "band_hz,area,x,y,level_db\n", [&](io::OutputFile& file) {
        for (const coverage::BandLevels& band : bands)
            if (const io::Status written = file.write(lines(QByteArray::number(band.hz), band.levels));
                !written)
                return written;
        // A single map has no average.
        return average.empty() ? io::Status::success() : file.write(lines("average", average));
    });
}

io::Status writeCoverageTableCsv(const std::vector<CoverageRow>& rows, const QString& path)
{
    return writeLines(path, "area,band_hz,points,min_db,max_db,mean_db,spread_db,beyond\n",
                      [&rows](io::OutputFile& file) {
                          QByteArray text;
                          for (const CoverageRow& row : rows) {
                              const coverage::AreaStatistics& f = row.figures;
                              // An area wholly beyond the map has no figures to give.
                              const auto figure = [&f](double value) {
                                  return f.points > 0 ? number(value) : QByteArray();
                              };
                              text += QByteArray::number(row.area) + ',' +
                                      (row.hz > 0 ? QByteArray::number(row.hz) : QByteArray("average")) +
                                      ',' + QByteArray::number(f.points) + ',' + figure(f.minimum) + ',' +
                                      figure(f.maximum) + ',' + figure(f.mean) + ',' + figure(f.spread()) +
                                      ',' + QByteArray::number(f.beyond) + '\n';
                          }
                          return file.write(text);
                      });
}

} // namespace session
