/*
 * Reads levels at points through whichever model is chosen. levelsAt has the model fill the cells,
 * then builds the frame from the model's turn and the layout from those cells, and looks up every
 * point with both. The models supply the cells and the turn; the lookup is shared.
 */
#include "coverage/level_model.h"

#include "coverage/grid_layout.h"
#include "coverage/level_lookup.h"
#include "coverage/map_frame.h"
#include "coverage/model_cells.h"
#include "spl/map_cells.h"
#include "spl/map_rotation.h"

namespace coverage {

std::vector<std::optional<float>> LevelModel::levelsAt(spl::CalculatorState& cells,
                                                       const spl::MapRequest& request,
                                                       const std::vector<QPointF>& points,
                                                       spl::MapProblem* problem) const
{
    const spl::MapProblem computed = computeCells(cells, request);
    if (problem)
        *problem = computed;
    // Leaves before the unfilled grid is read. A successful run returns one entry per point
    // instead, in the order given.
    if (computed != spl::MapProblem::None)
        return {};
    const MapFrame frame = mapFrameOf(request, turn(request));
    // Must follow computeCells, which fills the matrices this reads.
    const GridLayout layout = GridLayout::of(cells);
    std::vector<std::optional<float>> levels;
    levels.reserve(points.size());
    for (const QPointF& point : points)
        levels.push_back(levelAt(frame, layout, cells.matriudB, point.x(), point.y()));
    return levels;
}

spl::MapProblem ClassicModel::computeCells(spl::CalculatorState& cells, const spl::MapRequest& request) const
{
    return spl::computeMapCells(cells, request);
}

double ClassicModel::turn(const spl::MapRequest& request) const
{
    return spl::rotationAngle(request);
}

spl::MapProblem BoxByBoxModel::computeCells(spl::CalculatorState& cells, const spl::MapRequest& request) const
{
    return computeBoxByBoxCells(cells, request);
}

double BoxByBoxModel::turn(const spl::MapRequest& /*request*/) const
{
    // At zero MapFrame::unturn hands each point back unchanged.
    return 0;
}

const LevelModel& levelModelOf(model::MapModel which)
{
    // Neither model holds any state: one of each serves every map, on any thread.
    static const ClassicModel classic;
    static const BoxByBoxModel boxByBox;
    // Any value other than BoxByBox gets the classic model.
    if (which == model::MapModel::BoxByBox)
        return boxByBox;
    return classic;
}

} // namespace coverage
