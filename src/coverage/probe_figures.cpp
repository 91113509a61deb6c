/*
 * Decides whether a design's probes can be heard, computes their responses and words the results
 * as text. The overloads that take a design alone build its hang geometry and pass it to those
 * that take both, which do the work. computeProbes repeats none of the checks, so a caller asks
 * probeProblem first and goes on when its answer is empty. The probes and responses it returns are
 * paired by index, and probeTable relies on that pairing.
 */
#include "coverage/probe_figures.h"

#include "field/hang_input.h"
#include "model/locale_number.h"

#include <cmath>
#include <optional>

namespace coverage {

QString probeHangProblem(const model::Design& design)
{
    // What counts is that a number is there, not its size: an angle of 0 passes.
    bool numbers = design.distanciaterra.value().has_value();
    for (int k = 1; k <= design.boxCount(); ++k)
        numbers = numbers && design.angles(k).value();
    return numbers ? QString()
                   : QStringLiteral("The probes need the distance to floor and every box's angle as numbers");
}

QString probePlaceProblem(const model::Design& design, const model::Probe& probe, model::LengthUnit unit,
                          const QLocale& locale)
{
    return probePlaceProblem(model::hangGeometryOf(design), probe, unit, locale);
}

QString probePlaceProblem(const model::HangGeometry& hang, const model::Probe& probe, model::LengthUnit unit,
                          const QLocale& locale)
{
    const std::vector<field::Source> sources = field::sourcesOf(hang);
    const std::optional<int> box = field::boxTooNear(sources, probe.x, probe.y);
    if (!box)
        return QString();
    const QString distance = unit == model::LengthUnit::Metres
                                 ? model::formatGeneral(field::nearestProbeDistance, QLocale::c())
                                 : model::formatFeet(field::nearestProbeDistance, locale);
    // The texts go in through a single arg call, which replaces the markers in one pass; with
    // chained calls, a probe named "%2" would have its own name filled in.
    return QStringLiteral("Probe \"%1\" lies within %2 %3 of box %4's acoustic centre, where a level has no "
                          "meaning: place it farther from the box")
        .arg(probe.name, distance, model::lengthUnitSymbol(unit), QString::number(*box));
}

QString probeProblem(const model::Design& design, model::LengthUnit unit, const QLocale& locale)
{
    return probeProblem(design, model::hangGeometryOf(design), unit, locale);
}

QString probeProblem(const model::Design& design, const model::HangGeometry& hang, model::LengthUnit unit,
                     const QLocale& locale)
{
    // The hang comes first, because a probe's distance from a box means nothing while the boxes'
    // places are unknown. After that the first probe at fault ends the search, so one problem is
    // reported at a time.
    if (const QString problem = probeHangProblem(design); !problem.isEmpty())
        return problem;
    for (const model::Probe& probe : design.probes)
        if (const QString problem = probePlaceProblem(hang, probe, unit, locale); !problem.isEmpty())
            return problem;
    return QString();
}

ProbeFigures computeProbes(const model::Design& design, int band, QThreadPool* threads)
{
    return computeProbes(design, model::hangGeometryOf(design), band, threads);
}

ProbeFigures computeProbes(const model::Design& design, const model::HangGeometry& hang, int band,
                           QThreadPool* threads)
{
    ProbeFigures figures;
    // A copy, so the figures still tell which probes they belong to after the design is edited.
    figures.probes = design.probes;
    figures.band = band;
    std::vector<field::ProbePoint> points;
    for (const model::Probe& probe : design.probes)
        points.push_back({probe.x, probe.y});
    // Without probes the responses stay empty, which keeps the two lists equally long.
    if (!points.empty())
        figures.responses = field::probeResponses(field::probeInputOf(design, hang, band), points, threads);
    return figures;
}

QPointF snappedToAudience(const model::Design& design, QPointF point, double seatedEar, double reach)
{
    // An ear height of 0 or less in the options means none is set, and the caller's seated height
    // stands in.
    const double ear =
        design.options.earHeight > 0 ? static_cast<double>(design.options.earHeight) : seatedEar;
    std::optional<QPointF> nearest;
    for (int n = 1; n <= design.areaCount(); ++n) {
        const model::AudienceArea& area = design.arees(n);
        const double start = area.distancia.valueOr0();
        const double length = area.llargada.valueOr0();
        // Written as a negation so that a length that is not a number is skipped too; the division
        // below needs a length above 0. Both ends of the area count as inside it.
        if (!(length > 0) || point.x() < start || point.x() > start + length)
            continue;
        const double z1 = area.elevacioz1.valueOr0();
        const double z2 = area.elevacioz2.valueOr0();
        // The area's line at this x, raised to the ear. An area from x = 10, 20 long, rising from
        // 1 to 3, with the ear at 1.2, gives 1 + 2 * 5 / 20 + 1.2 = 2.7 at x = 15.
        const double y = z1 + (z2 - z1) * (point.x() - start) / length + ear;
        // Nearness is measured straight up or down, so x never changes. Of two lines equally near,
        // the earlier area's stays, since the later one must be strictly nearer.
        if (std::abs(y - point.y()) <= reach &&
            (!nearest || std::abs(y - point.y()) < std::abs(nearest->y() - point.y())))
            nearest = QPointF(point.x(), y);
    }
    return nearest.value_or(point);
}

QString millisecondsText(double seconds)
{
    // Fixed decimals keep trailing zeros: 0.0123456 s reads 12.346 and 0.002 s reads 2.000.
    return QLocale::c().toString(seconds * 1000, 'f', 3);
}

QStringList probeTable(const ProbeFigures& figures, model::LengthUnit unit)
{
    const QLocale c = QLocale::c();
    const auto place = [&](double metres) {
        return (unit == model::LengthUnit::Metres ? model::formatGeneral(metres, c)
                                                  : c.toString(model::toShownLength(metres, unit), 'f', 2)) +
               QLatin1Char(' ') + model::lengthUnitSymbol(unit);
    };
    QStringList lines;
    for (std::size_t p = 0; p < figures.probes.size(); ++p) {
        const model::Probe& probe = figures.probes[p];
        const field::ProbeResponse& response = figures.responses[p];
        lines << QStringLiteral("Probe \"%1\" at x %2, y %3: arrivals spread over %4 ms")
                     .arg(probe.name, place(probe.x), place(probe.y), millisecondsText(response.spread));
        lines << QStringLiteral("  band_hz  level_db");
        // The field widths 7 and 8 are the lengths of band_hz and level_db, so the numbers line up
        // on the right under their headings.
        for (int b = 0; b < field::probeBandCount; ++b)
            lines << QStringLiteral("  %1  %2")
                         .arg(model::thirdOctaveBandsHz[std::size_t(b)], 7)
                         .arg(c.toString(response.bands[std::size_t(b)], 'f', 1), 8);
    }
    return lines;
}

} // namespace coverage
