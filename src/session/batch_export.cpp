#include "session/batch_export.h"

#include "model/array_design.h"
#include "model/locale_number.h"
#include "spl/calculator_state.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace session {

namespace {

// %.9g of a single reads back as the same single; snprintf writes in the C locale here, which a batch tool
// never changes.
QByteArray number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return QByteArray(text);
}

std::optional<QString> writeLines(const QString& path, const QByteArray& header,
                                  const std::function<bool(QSaveFile&)>& body)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size() || !body(file) ||
        !file.commit())
        return path + QStringLiteral(": ") + file.errorString();
    return std::nullopt;
}

// The row whose span holds height y in the given column; the top row reaches up and the lowest down.
int rowHolding(const spl::CalculatorState& state, int column, double y)
{
    const int rows = state.matriuY.rows();
    const double half = state.resolucioy / 2.0;
    for (int r = 1; r <= rows; ++r)
        if (y >= state.matriuY(r, column) - half)
            return r;
    return rows;
}

} // namespace

std::vector<AudienceSample> sampleAudience(const model::ArrayDesign& design,
                                           const spl::CalculatorState& state, const QLocale& locale)
{
    std::vector<AudienceSample> samples;
    const int columns = state.matriuX.columns();
    if (state.matriuX.rows() == 0 || columns == 0)
        return samples;
    const int areas = design.areaCount();
    for (int a = 1; a <= areas; ++a) {
        const model::AudienceArea& area = design.arees(a);
        const double d = model::parseSingle(area.distancia, locale).value_or(0);
        const double e = model::toSingle(d + model::parseSingle(area.llargada, locale).value_or(0));
        const double z1 = model::parseSingle(area.elevacioz1, locale).value_or(0);
        const double z2 = model::parseSingle(area.elevacioz2, locale).value_or(0);
        const double from = std::min(d, e);
        const double to = std::max(d, e);
        for (int c = 1; c <= columns; ++c) {
            const double x = state.matriuX(1, c);
            if (x < from || x > to)
                continue;
            const double y = e == d ? z1 : z1 + (z2 - z1) * (x - d) / (e - d);
            samples.push_back({a, x, y, state.matriudB(rowHolding(state, c, y), c)});
        }
    }
    return samples;
}

std::vector<AudienceSummary> summarise(const std::vector<AudienceSample>& samples)
{
    std::vector<AudienceSummary> summaries;
    for (const AudienceSample& sample : samples) {
        if (summaries.empty() || summaries.back().area != sample.area)
            summaries.push_back({sample.area, 0, sample.level, sample.level, 0});
        AudienceSummary& s = summaries.back();
        ++s.samples;
        s.minimum = std::min(s.minimum, double(sample.level));
        s.maximum = std::max(s.maximum, double(sample.level));
        s.mean += sample.level;
    }
    for (AudienceSummary& s : summaries)
        s.mean /= s.samples;
    return summaries;
}

std::optional<QString> writeGridCsv(const spl::CalculatorState& state, const QString& path)
{
    return writeLines(path, "row,column,x,y,level_db\n", [&state](QSaveFile& file) {
        const int rows = state.matriudB.rows();
        const int columns = state.matriudB.columns();
        for (int r = 1; r <= rows; ++r) {
            QByteArray lines;
            for (int c = 1; c <= columns; ++c)
                lines += QByteArray::number(r) + ',' + QByteArray::number(c) + ',' +
                         number(state.matriuX(r, c)) + ',' + number(state.matriuY(r, c)) + ',' +
                         number(state.matriudB(r, c)) + '\n';
            if (file.write(lines) != lines.size())
                return false;
        }
        return true;
    });
}

std::optional<QString> writeAudienceCsv(const std::vector<AudienceSample>& samples, const QString& path)
{
    return writeLines(path, "area,x,y,level_db\n", [&samples](QSaveFile& file) {
        for (const AudienceSample& s : samples) {
            const QByteArray line = QByteArray::number(s.area) + ',' + number(s.x) + ',' + number(s.y) + ',' +
                                    number(s.level) + '\n';
            if (file.write(line) != line.size())
                return false;
        }
        return true;
    });
}

} // namespace session
