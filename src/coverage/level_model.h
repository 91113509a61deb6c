#pragma once

#include "model/map_options.h"
#include "spl/calculator_state.h"
#include "spl/map_request.h"

#include <QPointF>

#include <optional>
#include <vector>

namespace coverage {

// A level model: from a design and its hang geometry, the levels in one band, as a grid of cells the
// pictures are painted from and as the level at any point of the side view in metres. Each implementation
// keeps its own grid, frame and turn; every reader of a point goes through the one lookup (cellAt), so a
// point's level is the one the painted map shows there. Stateless: one model serves any number of maps.
class LevelModel
{
public:
    virtual ~LevelModel() = default;

    // The cells of the request's map in the band `cells` holds (its frequencia, velso, landamig and
    // distanciamax), touching no picture: row 1 at the top, each cell's centre in matriuX and matriuY (metres
    // from the array and above the floor) and its level in matriudB (dB). Why no map can be computed, if
    // so. Throws spl::MapCancelled when the request is cancelled.
    virtual spl::MapProblem computeCells(spl::CalculatorState& cells,
                                         const spl::MapRequest& request) const = 0;
    // Radians, clockwise on the screen, by which the computed map is turned for display.
    virtual double turn(const spl::MapRequest& request) const = 0;

    // The levels (dB) at points of the side view (x metres from the array, y metres above the floor, any
    // listener height already added) in the band `cells` holds, computed into `cells`; each empty beyond
    // the map. Empty, with why in `problem`, when no map can be computed.
    std::vector<std::optional<float>> levelsAt(spl::CalculatorState& cells, const spl::MapRequest& request,
                                               const std::vector<QPointF>& points,
                                               spl::MapProblem* problem = nullptr) const;
};

// The classic model: the array's case, its near-field border and its grid laid in the map picture's
// proportions, every cell's level from its angle to the array, the map turned by box 1's tilt.
class ClassicModel final : public LevelModel
{
public:
    spl::MapProblem computeCells(spl::CalculatorState& cells, const spl::MapRequest& request) const override;
    double turn(const spl::MapRequest& request) const override;
};

// The box-by-box model: every box a source of its own, summed in double precision over square cells of the
// resolution up to the map pictures' edges; its geometry already holds the tilt, so its map is not turned.
class BoxByBoxModel final : public LevelModel
{
public:
    spl::MapProblem computeCells(spl::CalculatorState& cells, const spl::MapRequest& request) const override;
    double turn(const spl::MapRequest& request) const override;
};

// The model the map options name.
const LevelModel& levelModelOf(model::MapModel which);

} // namespace coverage
