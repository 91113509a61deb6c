/*
 * Writes grids, audience levels, probe responses, arrivals and the coverage table as
 * comma-separated text, and plots as SVG or PNG. Each table goes through writeLines, which opens
 * the file, writes the header, lets a body add its lines and commits last, so an error on the way
 * returns before the commit. A missing level or figure becomes an empty field, which keeps the
 * number of columns the same in every row. Plots are drawn whole into memory and then written in
 * one call.
 */
#include "session/csv_export.h"

#include "coverage/probe_figures.h"
#include "io/output_file.h"
#include "session/coverage_session.h"
#include "spl/calculator_state.h"

#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>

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
    // Room enough for any finite value: a long one such as -1.23456789e-308 takes 16 characters,
    // so the error code is not looked at.
    char text[32];
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9);
    // std::to_chars writes no closing null, so the length has to come from its end pointer.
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

// A free text as one field: in double quotes, each quote doubled, where it holds a comma, a quote or a line
// break.
QByteArray textField(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // Searching bytes is sound in UTF-8, where these four characters are single bytes that never
    // occur inside another character.
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    // For example, the name Row "A", left is written as "Row ""A"", left".
    return '"' + bytes.replace('"', "\"\"") + '"';
}

} // namespace

io::Status writeGridCsv(const spl::CalculatorState& state, const QString& path)
{
    return writeLines(path, "row,column,x,y,level_db\n", [&state](io::OutputFile& file) {
        const int rows = state.matriudB.rows();
        const int columns = state.matriudB.columns();
        // The grids are indexed from 1, and the file's row and column numbers are these same
        // indices.
        for (int r = 1; r <= rows; ++r) {
            // Gathered and written a row at a time, so memory holds one row's text and a failed
            // write stops before the next row is made.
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
        // Here area is the next area not yet written. With four areas and points in 1 and 3 only,
        // the first point moves it to 2, the point in 3 first brings an empty line for 2, and the
        // call after the loop adds one for 4. Further points of the same area find it already past
        // them and add none.
        const auto areasBefore = [&](int next) {
            for (; area < next; ++area)
                text += band + ',' + QByteArray::number(area) + ",,,\n";
        };
        for (const coverage::AudienceLevel& l : levels) {
            areasBefore(l.point.area);
            area = l.point.area + 1;
            // A point without a level keeps its place and coordinates, with the last field empty.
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

io::Status writeProbeCsv(const coverage::ProbeFigures& figures, const QString& path)
{
    return writeLines(path, "probe,kind,frequency_hz,level_db\n", [&figures](io::OutputFile& file) {
        for (std::size_t p = 0; p < figures.responses.size(); ++p) {
            // Relies on probes and responses running in parallel, with the name at p belonging to
            // the response at p.
            const QByteArray name = textField(figures.probes[p].name);
            const field::ProbeResponse& response = figures.responses[p];
            QByteArray text;
            for (int i = 0; i < field::responseFrequencyCount; ++i)
                text += name + ",single," + number(field::responseFrequency(i)) + ',' +
                        number(response.single[std::size_t(i)]) + '\n';
            // The one index picks both the level and its centre in thirdOctaveBandsHz, so the two
            // must keep the same order. The kind column tells these lines from the single
            // frequencies above.
            for (int b = 0; b < field::probeBandCount; ++b)
                text += name + ",band," + QByteArray::number(model::thirdOctaveBandsHz[std::size_t(b)]) +
                        ',' + number(response.bands[std::size_t(b)]) + '\n';
            if (const io::Status written = file.write(text); !written)
                return written;
        }
        return io::Status::success();
    });
}

io::Status writeArrivalsCsv(const coverage::ProbeFigures& figures, const QString& path)
{
    return writeLines(path, "probe,box,distance_m,time_ms,level_db\n", [&figures](io::OutputFile& file) {
        QByteArray text;
        for (std::size_t p = 0; p < figures.responses.size(); ++p) {
            const QByteArray name = textField(figures.probes[p].name);
            const std::vector<field::Arrival>& arrivals = figures.responses[p].arrivals;
            // Boxes are numbered from 1 by their place in arrivals, so that order must be the
            // boxes' own. The cast picks one overload of number() on every platform. The time is
            // multiplied by 1000 for its column, so 0.025 is written as 25.
            for (std::size_t k = 0; k < arrivals.size(); ++k)
                text += name + ',' + QByteArray::number(qulonglong(k + 1)) + ',' +
                        number(arrivals[k].distance) + ',' + number(arrivals[k].time * 1000) + ',' +
                        number(arrivals[k].level) + '\n';
        }
        // Without responses the text is empty and the file holds just its header line.
        return file.write(text);
    });
}

io::Status writePlotFile(const QString& path, const QString& title,
                         const std::function<void(QPaintDevice&)>& draw)
{
    // Serves as pixels for the PNG and as both size and view box for the SVG, so draw meets the
    // same dimensions either way.
    const QSize size(960, 600);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator generator;
        generator.setOutputDevice(&bytes);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(title);
        // draw has to end its painter before it returns, because QSvgGenerator puts out the
        // document when painting ends.
        draw(generator);
    } else if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the background is set before anything is drawn.
        image.fill(Qt::white);
        draw(image);
        image.save(&bytes, "png");
    } else {
        // Refused before the path is touched. Both checks above ignore case, so PLOT.PNG is
        // accepted.
        return io::Status::failure(path + QStringLiteral(": the plot is written as .png or .svg"));
    }
    return io::writeOutputFile(path, bytes.data());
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
                              // The two counts are written even where the figures stay empty: area
                              // 2 at 2000 Hz with no points and 12 beyond reads 2,2000,0,,,,,12. A
                              // band centre of 0 is written as the word average.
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
