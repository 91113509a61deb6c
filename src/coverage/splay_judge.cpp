/*
 * Judges how evenly a hang of boxes covers the audience, and where the boxes' axes land. The
 * judge's constructor does the work that does not depend on the angles: it lays out the map's
 * cells and finds the cell at which each audience point is read. A set of angles then becomes a
 * hang geometry, the geometry becomes one level per point averaged over the bands, and figuresOf
 * reduces those levels to spread, mean and slopes. Landings come from geometry alone, by following
 * each box's axis to the first area line or the floor. The points and their cell centres are
 * parallel lists sharing one index.
 */
#include "coverage/splay_judge.h"

#include "coverage/level_lookup.h"
#include "field/band_terms.h"
#include "field/cell_levels.h"
#include "field/hang_input.h"
#include "field/level_grid.h"
#include "model/numeric.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace coverage {

namespace {

// The parameter t > 0 at which the ray p + t a meets the segment from s0 to s1, both ends included; empty
// where they do not meet or run parallel.
std::optional<double> meeting(QPointF p, QPointF a, QPointF s0, QPointF s1)
{
    // Solves p + t a = s0 + s (s1 - s0) with cross products, s being the share of the way along
    // the segment. From (0, 6) along (1, -0.5) to the segment (4, 0) to (4, 8), the denominator is
    // 8, t is 4 and s is 0.5: they meet at (4, 4).
    const double ex = s1.x() - s0.x();
    const double ey = s1.y() - s0.y();
    const double denominator = a.x() * ey - a.y() * ex;
    if (denominator == 0)
        return std::nullopt;
    const double wx = s0.x() - p.x();
    const double wy = s0.y() - p.y();
    const double t = (wx * ey - wy * ex) / denominator;
    const double s = (wx * a.y() - wy * a.x()) / denominator;
    // Meetings behind the start, or at the start itself, do not count. The negated test also turns
    // away a t that is not a number.
    if (!(t > 0) || s < 0 || s > 1)
        return std::nullopt;
    return t;
}

// What a box's ray meets first. With area 0, the distance tells the two cases apart: set for the
// floor, empty for nothing.
struct Reach
{
    int area = 0; // 0: the floor, or nothing
    std::optional<double> distance;
};

Reach reachOf(const model::BoxPlacement& box, const std::vector<AreaSpan>& areas)
{
    Reach reach;
    for (const AreaSpan& area : areas) {
        if (area.near == area.far && area.nearHeight == area.farHeight)
            continue;
        const std::optional<double> t =
            meeting(box.frontMiddle, box.axis, {area.near, area.nearHeight}, {area.far, area.farHeight});
        // Strictly nearer, so where two areas share the meeting point the one listed first keeps
        // the ray.
        if (t && (!reach.distance || *t < *reach.distance))
            reach = {area.area, t};
    }
    // A ray that reaches the floor before any area misses; an area lying on the floor still takes it.
    if (box.axis.y() < 0) {
        // The floor is y = 0: from 6 m up with an axis falling 0.5 per unit, the ray gets there at
        // 12. A level or rising axis skips this step, as it cannot come down to the floor.
        const double floor = -box.frontMiddle.y() / box.axis.y();
        if (!reach.distance || floor < *reach.distance)
            reach = {0, floor};
    }
    return reach;
}

} // namespace

double SplayAngles::splaySum() const
{
    return std::accumulate(splays.begin(), splays.end(), 0.0);
}

std::vector<double> SplayAngles::inclinations() const
{
    // A tilt of 2 with splays 1 and 3 gives 2, 3 and 6, one value for each box.
    std::vector<double> running{tilt};
    for (const double s : splays)
        running.push_back(running.back() + s);
    return running;
}

std::vector<double> SplayAngles::choices() const
{
    std::vector<double> all{tilt};
    all.insert(all.end(), splays.begin(), splays.end());
    return all;
}

double quantile(std::vector<double> values, double q)
{
    // The list was passed by value, so sorting it leaves the caller's order alone.
    std::sort(values.begin(), values.end());
    const double h = static_cast<double>(values.size() - 1) * q;
    const std::size_t low = static_cast<std::size_t>(std::floor(h));
    // At q = 1 there is no next value to interpolate towards. Otherwise, for 1, 2, 4, 8 and q =
    // 0.9, h is 2.7 and the result is 4 + 0.7 * 4 = 6.8.
    if (low + 1 >= values.size())
        return values.back();
    return values[low] + (h - static_cast<double>(low)) * (values[low + 1] - values[low]);
}

std::optional<SplayFigures> figuresOf(const std::vector<PointLevel>& levels, double target)
{
    if (levels.empty())
        return std::nullopt;
    double nearest = levels.front().point.x;
    for (const PointLevel& p : levels)
        nearest = std::min(nearest, p.point.x);
    const double d0 = std::max(1.0, nearest);
    SplayFigures figures;
    figures.points = static_cast<int>(levels.size());
    std::vector<double> residuals;
    residuals.reserve(levels.size());
    double sum = 0;
    for (const PointLevel& p : levels) {
        // Takes out the wanted fall with distance. With a target of -3 and d0 = 5, a seat at 20 m
        // with 94 dB is two doublings out and gives 94 + 6 = 100, equal to a seat at 5 m with 100
        // dB. The distances must be above 0 for the logarithm.
        residuals.push_back(p.level - target * std::log2(p.point.x / d0));
        sum += p.level;
    }
    const auto [lowest, highest] = std::minmax_element(residuals.begin(), residuals.end());
    figures.spread = *highest - *lowest;
    figures.q90q10 = quantile(residuals, 0.9) - quantile(residuals, 0.1);
    figures.mean = sum / static_cast<double>(levels.size());
    // Takes one run of equal area numbers at a time, so the points of an area must stand next to
    // each other; a split area would get two slopes.
    for (std::size_t first = 0; first < levels.size();) {
        std::size_t end = first;
        double meanX = 0;
        double meanL = 0;
        while (end < levels.size() && levels[end].point.area == levels[first].point.area) {
            meanX += std::log2(levels[end].point.x);
            meanL += levels[end].level;
            ++end;
        }
        const double n = static_cast<double>(end - first);
        meanX /= n;
        meanL /= n;
        double sxy = 0;
        double sxx = 0;
        for (std::size_t i = first; i < end; ++i) {
            const double dx = std::log2(levels[i].point.x) - meanX;
            sxy += dx * (levels[i].level - meanL);
            sxx += dx * dx;
        }
        // A single point, or points all at one distance, has no slope to fit; 0 is given instead
        // of dividing by 0.
        figures.slopes.push_back({levels[first].point.area, sxx > 0 ? sxy / sxx : 0});
        first = end;
    }
    return figures;
}

int rayLanding(const model::BoxPlacement& box, const std::vector<AreaSpan>& areas)
{
    return reachOf(box, areas).area;
}

std::optional<double> rayReach(const model::BoxPlacement& box, const std::vector<AreaSpan>& areas)
{
    return reachOf(box, areas).distance;
}

SplayJudge::SplayJudge(HangSetting setting)
    : m_setting(std::move(setting))
{
    // Read from the member, because the parameter has been moved from.
    const double res = m_setting.resolution;
    const std::optional<field::GridSize> size = field::gridSize(res, m_setting.mapRight, m_setting.mapTop);
    // Without a grid there are no points, and figures() then returns empty.
    if (!size)
        return;
    // The layout and the unturned frame the box-by-box map's readers take it by: rows from the top, each
    // centre in single precision, the map's top edge at mapTop.
    const auto centre = [res](int index) { return (index + 0.5) * res; };
    m_layout.resoluciox = m_setting.resolution;
    m_layout.resolucioy = m_setting.resolution;
    for (int c = 0; c < size->columns; ++c)
        m_layout.columnX.push_back(model::toSingle(centre(c)));
    for (int r = 1; r <= size->rows; ++r)
        m_layout.rowY.push_back(model::toSingle(centre(size->rows - r)));
    m_frame.angle = 0;
    m_frame.H1 = 1;
    m_frame.H44 = 1;
    m_frame.alturamax = m_setting.mapTop - 1;
    // Widened from the single-precision centres, not computed afresh, so the points stand exactly
    // where the layout has its columns.
    const std::vector<double> columnX(m_layout.columnX.begin(), m_layout.columnX.end());
    for (const AudiencePoint& p : pointsAlong(m_setting.areas, columnX, m_setting.earHeight)) {
        const std::optional<GridCell> cell = cellAt(m_frame, m_layout, p.x, p.y);
        if (!cell)
            continue;
        m_points.push_back(p);
        // The lookup counts columns from 1 and rows from the top. At a resolution of 0.5, column 3
        // is read at 2.5 * 0.5 = 1.25. These centres stay in double precision, unlike those in the
        // layout.
        m_cellX.push_back(centre(cell->column - 1));
        m_cellY.push_back(centre(size->rows - cell->row));
    }
}

model::HangGeometry SplayJudge::hang(const SplayAngles& angles) const
{
    // The geometry gets the angles twice: summed, as each box's inclination, and as the separate
    // choices from the lists.
    return model::HangGeometry(m_setting.type, m_setting.hangingHeight, angles.inclinations(),
                               angles.choices());
}

std::vector<int> SplayJudge::landings(const model::HangGeometry& hang) const
{
    std::vector<int> areas;
    for (int k = 1; k <= hang.boxCount(); ++k)
        areas.push_back(rayLanding(hang.aimed(k), m_setting.areas));
    return areas;
}

std::vector<PointLevel> SplayJudge::levels(const model::HangGeometry& hang) const
{
    return levels(hang, m_setting.drives);
}

std::vector<PointLevel>
SplayJudge::levels(const model::HangGeometry& hang,
                   const model::IndexedFrom1<model::BoxDrive, model::mostBoxes>& drives) const
{
    const std::size_t count = m_points.size();
    std::vector<double> energy(count, 0);
    std::vector<double> band(count, 0);
    for (const field::BandOptions& options : m_setting.bands) {
        field::FieldInput input = field::fieldInputOf(hang, m_setting.type, options);
        // The drives must be in the sources before the band terms are made from them.
        field::applyDrives(input.sources, drives);
        field::cellLevels(field::bandTerms(input), m_cellX.data(), m_cellY.data(), band.data(), count);
        // Levels are averaged as energy, not as dB: 90 and 100 dB in two bands give (1e9 + 1e10) /
        // 2, about 97.4 dB.
        for (std::size_t i = 0; i < count; ++i)
            energy[i] += std::pow(10.0, static_cast<double>(model::toSingle(band[i])) / 10);
    }
    std::vector<PointLevel> levels;
    levels.reserve(count);
    // At least 1, to avoid dividing by 0. With no bands the energies would still be 0 and have no
    // finite level, so figures() turns that case away beforehand.
    const double bands = static_cast<double>(std::max<std::size_t>(1, m_setting.bands.size()));
    for (std::size_t i = 0; i < count; ++i)
        levels.push_back({m_points[i], model::toSingle(10 * std::log10(energy[i] / bands))});
    return levels;
}

std::optional<SplayFigures> SplayJudge::figures(const SplayAngles& angles, double target) const
{
    return figures(angles, target, m_setting.drives);
}

std::optional<SplayFigures>
SplayJudge::figures(const SplayAngles& angles, double target,
                    const model::IndexedFrom1<model::BoxDrive, model::mostBoxes>& drives) const
{
    if (m_setting.bands.empty())
        return std::nullopt;
    return figures(hang(angles), target, drives);
}

std::optional<SplayFigures>
SplayJudge::figures(const model::HangGeometry& hang, double target,
                    const model::IndexedFrom1<model::BoxDrive, model::mostBoxes>& drives) const
{
    // Tested again here because this overload can also be called directly with a hang.
    if (m_setting.bands.empty())
        return std::nullopt;
    std::optional<SplayFigures> figures = figuresOf(levels(hang, drives), target);
    if (!figures)
        return std::nullopt;
    const std::vector<int> landed = landings(hang);
    // figuresOf sees levels and no boxes, so the two box counts are filled in here; area numbers
    // start at 1, so 0 is a miss.
    figures->boxes = static_cast<int>(landed.size());
    figures->landed =
        static_cast<int>(std::count_if(landed.begin(), landed.end(), [](int a) { return a > 0; }));
    return figures;
}

} // namespace coverage
