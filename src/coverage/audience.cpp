/*
 * Places listener points along the audience areas at the grid's column centres, reads a level for
 * each from the map and reduces the levels to figures per area. Spans from areaSpans feed
 * pointsAlong, whose points locateAudience turns into cells and readAudience pairs with levels for
 * summarise. Points and cells match by index, and points of one area stay next to each other, so
 * neither list may be reordered on its own.
 */
#include "coverage/audience.h"

#include "coverage/grid_layout.h"
#include "coverage/map_frame.h"
#include "model/design.h"

#include <algorithm>

namespace coverage {

std::vector<AreaSpan> areaSpans(const model::Design& design)
{
    std::vector<AreaSpan> spans;
    const int areas = design.areaCount();
    for (int a = 1; a <= areas; ++a) {
        const model::AudienceArea& area = design.arees(a);
        const double d = area.distancia.singleOr0();
        const double e = model::toSingle(d + area.llargada.singleOr0());
        const double z1 = area.elevacioz1.singleOr0();
        const double z2 = area.elevacioz2.singleOr0();
        spans.push_back({a, d, e, z1, z2});
    }
    return spans;
}

std::vector<AudiencePoint> pointsAlong(const std::vector<AreaSpan>& areas, const std::vector<double>& columnX,
                                       double listenerHeight)
{
    std::vector<AudiencePoint> points;
    for (const AreaSpan& area : areas) {
        const double d = area.near;
        const double e = area.far;
        const double z1 = area.nearHeight;
        const double z2 = area.farHeight;
        // A negative length puts the far end below the near one, so the ends are sorted for the
        // range test; the interpolation keeps them as given, since each height belongs to its own
        // end.
        const double from = std::min(d, e);
        const double to = std::max(d, e);
        for (const double x : columnX) {
            // Both ends count as inside, so a column centre exactly where two areas meet yields a
            // point for each.
            if (x < from || x > to)
                continue;
            // An area of zero length would divide by zero, so it takes the near height. Otherwise,
            // near 10, far 20 and heights 1 and 3 give 2 at x = 15.
            const double y = e == d ? z1 : z1 + (z2 - z1) * (x - d) / (e - d);
            points.push_back({area.area, x, y + listenerHeight});
        }
    }
    return points;
}

std::vector<AudiencePoint> audiencePoints(const model::Design& design, const GridLayout& layout,
                                          double listenerHeight)
{
    const std::vector<double> columnX(layout.columnX.begin(), layout.columnX.end());
    return pointsAlong(areaSpans(design), columnX, listenerHeight);
}

std::vector<std::optional<GridCell>> locateAudience(const std::vector<AudiencePoint>& points,
                                                    const MapFrame& frame, const GridLayout& layout)
{
    std::vector<std::optional<GridCell>> cells;
    cells.reserve(points.size());
    for (const AudiencePoint& p : points)
        cells.push_back(cellAt(frame, layout, p.x, p.y));
    return cells;
}

std::vector<AudienceLevel> readAudience(const std::vector<AudiencePoint>& points,
                                        const std::vector<std::optional<GridCell>>& cells,
                                        const spl::Grid<float>& levels)
{
    std::vector<AudienceLevel> read;
    read.reserve(points.size());
    // A cell list shorter than the points leaves the remaining points without a level instead of
    // reading past its end.
    for (std::size_t i = 0; i < points.size(); ++i)
        read.push_back({points[i], i < cells.size() ? levelIn(levels, cells[i]) : std::nullopt});
    return read;
}

std::vector<AudienceLevel> readAudience(const std::vector<AudiencePoint>& points, const MapFrame& frame,
                                        const GridLayout& layout, const spl::Grid<float>& levels)
{
    return readAudience(points, locateAudience(points, frame, layout), levels);
}

std::vector<AreaStatistics> summarise(const std::vector<AudienceLevel>& levels, int areaCount)
{
    std::vector<AreaStatistics> summaries;
    for (const AudienceLevel& l : levels) {
        // Only the last entry is compared, so interleaved areas would get several entries each.
        if (summaries.empty() || summaries.back().area != l.point.area)
            summaries.push_back({l.point.area, 0, 0, 0, 0, 0});
        AreaStatistics& s = summaries.back();
        if (!l.level) {
            ++s.beyond;
            continue;
        }
        const double level = *l.level;
        // The first level replaces the initial 0, which would otherwise win as the minimum of
        // positive levels; points must therefore be incremented afterwards.
        s.minimum = s.points == 0 ? level : std::min(s.minimum, level);
        s.maximum = s.points == 0 ? level : std::max(s.maximum, level);
        s.mean += level;
        ++s.points;
    }
    // Until here mean holds the sum: levels 90 and 94 plus one empty give 184 / 2 = 92, with
    // beyond at 1.
    for (AreaStatistics& s : summaries)
        if (s.points > 0)
            s.mean /= s.points;
    for (int area = 1; area <= areaCount; ++area) {
        // The search is repeated for each area because insert invalidates iterators. With entries
        // 1 and 3, area 2 stops at 3 and goes in before it, keeping the order.
        const auto at = std::find_if(summaries.begin(), summaries.end(),
                                     [area](const AreaStatistics& s) { return s.area >= area; });
        if (at == summaries.end() || at->area != area)
            summaries.insert(at, {area, 0, 0, 0, 0, 0});
    }
    return summaries;
}

} // namespace coverage
