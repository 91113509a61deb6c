#include "spl/map_grid.h"

#include "spl/array_case.h"
#include "spl/parallel_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <vector>

namespace spl {

namespace {

bool isCurved(const CalculatorState& state)
{
    return state.tipusarray == 3 || state.tipusarray == 4;
}

float totalLevel(const CalculatorState& state)
{
    return isCurved(state) ? state.SPLTotalCURBAT : state.SPLTotalFLAT;
}

float topOf(const MapRequest& request)
{
    return request.design.distanciaterra.singleOr0();
}

// metres: the box type's front face, in double precision as every grid reader takes it.
double frontOf(const MapRequest& request)
{
    return request.design.box.alturacaixa;
}

// A count of the grid, rounded halves to even, if it is a whole number of 16-bit size.
std::optional<qint16> gridCount(double value)
{
    return model::toInt16(value);
}

} // namespace

void computeNearFieldBorder(CalculatorState& state, const MapRequest& request)
{
    // All boxes count here, also for a curved array.
    const float h = model::toSingle((request.design.numcaixes + 1) * frontOf(request));
    const double f = state.frequencia / 1000.0;
    const double product = h * 3 * f;
    const float q = model::toSingle(1 / (product * product));
    if (q > 1)
        state.distanciaborder = 0;
    else
        state.distanciaborder =
            model::toSingle(static_cast<double>(h) * h * 3 * f * std::sqrt(1 - static_cast<double>(q)) / 2);
}

MapProblem CalcularNearField(CalculatorState& state, const MapRequest& request)
{
    computeNearFieldBorder(state, request);
    return PintarMapa(state, request);
}

void CalcularCentreArray(CalculatorState& state, const MapRequest& request)
{
    if (isCurved(state))
        state.alturarray = state.alturarecta;
    else
        state.alturarray = model::toSingle((request.design.numcaixes + 1) * frontOf(request));
    const double top = topOf(request);
    state.ycerclefresnel = model::toSingle(top - state.alturarray + state.alturarray / 2.0);
}

void CalcularcaixesFresnel(CalculatorState& state, const MapRequest& request, float X, float Y, int a, int b)
{
    state.matriuSPL(a, b) = CellStarts(state, request).fresnelLevel(X, Y);
}

CellStarts::CellStarts(const CalculatorState& state, const MapRequest& request)
    : m_top(topOf(request))
    , m_bottom(model::toSingle(static_cast<double>(m_top) - state.alturarray))
    , m_all(isCurved(state) ? state.caixesrectes + 1 : request.design.numcaixes + 1)
    , m_landamig(state.landamig)
    , m_yCentre(state.ycerclefresnel)
    , m_border(state.distanciaborder)
    , m_total(totalLevel(state))
    , m_fonscaixa(request.design.box.fonscaixa)
    , m_levelAbove100(request.design.box.levelAbove100)
    , m_resolucioy(state.resolucioy)
    , m_resoluciox(state.resoluciox)
    , m_filesamunt(state.filesamunt)
{
}

float CellStarts::rowCentre(int row) const
{
    // Rows below the centre row step down from the acoustic centre, rows above it step up.
    double y0 = 0;
    if (row >= m_filesamunt + 1) {
        const int k = row - m_filesamunt;
        y0 = m_yCentre - (2 * k - 1) * m_resolucioy / 2;
    } else {
        const int j = 1 - (row - m_filesamunt);
        y0 = m_yCentre + (2 * j - 1) * m_resolucioy / 2;
    }
    const double y1 = y0 + m_resolucioy;
    return model::toSingle(y0 + (y1 - y0) / 2);
}

float CellStarts::columnCentre(int column) const
{
    const double x0 = (column - 1) * m_resoluciox;
    const double x1 = x0 + m_resoluciox;
    return model::toSingle(x0 + (x1 - x0) / 2);
}

int CellStarts::nearFieldColumns(int columns) const
{
    if (m_border == 0)
        return 0;
    int near = 0;
    while (near < columns && near * m_resoluciox <= m_border)
        ++near;
    return near;
}

CellStart CellStarts::at(int row, int column) const
{
    return inRow(rowCentre(row), column);
}

CellStart CellStarts::inRow(float y, int column) const
{
    const double x0 = (column - 1) * m_resoluciox;
    const float x = columnCentre(column);
    if (m_border == 0 || x0 > m_border)
        return {x, y, m_total, 0, 0};
    if (y <= m_top && y >= m_bottom)
        return {x, y, fresnelLevel(x, y), 1, 0};
    return {x, y, m_total, 0, 1};
}

float CellStarts::fresnelLevel(float X, float Y) const
{
    const double fonscaixa = m_fonscaixa;
    const double top = m_top;
    const double bottom = m_bottom;
    const double y = Y;
    // The height of the first Fresnel zone on the array: within it the path to the cell is less than half a
    // wavelength longer than the shortest one.
    const float e = model::toSingle(2 * std::sqrt((2 * static_cast<double>(X) + m_landamig) * m_landamig));
    const double f = e / 2.0;
    double n = 0;
    if (std::fabs(y - m_yCentre) < 0.008) {
        if (m_yCentre + f >= top && m_yCentre - f <= bottom)
            n = m_all;
        else
            n = e / fonscaixa;
    } else if (bottom <= y && y <= top) {
        // Each later test that holds overrides the earlier ones. The partial counts divide by the box's
        // depth, not by its height: so the program has always counted them.
        if (y - f < bottom && y + f <= top)
            n = (y + f - bottom) / fonscaixa;
        if (y - f >= bottom && y + f <= top)
            n = e / fonscaixa;
        if (y - f >= bottom && y + f > top)
            n = (top - y + f) / fonscaixa;
        if (y - f <= bottom && y + f >= top)
            n = m_all;
    }
    return boxesLevel(m_levelAbove100, n);
}

MapProblem layGrid(CalculatorState& state, const MapRequest& request)
{
    // The rows are as high as the calculator's resolution; the columns' width follows from the map
    // picture's shape, so that a cell keeps the picture's proportions and the painted map is not stretched.
    state.resolucioy = request.design.resolution.singleOr0();
    const double resolucioy = state.resolucioy;
    state.resoluciox = model::toSingle(request.view.outer.height() * resolucioy / request.view.outer.width());
    // The rows are counted from the acoustic centre, which the array's height places.
    CalcularCentreArray(state, request);
    // Rows below the centre down to the floor, rows above it up to the map's top edge, columns out to 1.5
    // times the farthest distance. Checked before anything is sized: a loaded project may hang its array
    // below its own height, and a typed height may be huge.
    const double centreTop = resolucioy / 2 + state.ycerclefresnel;
    const double mapTop = (static_cast<double>(request.figures.alturamax) + 1) * 1.8;
    const double below = centreTop / resolucioy;
    const double above = (mapTop - centreTop) / resolucioy;
    if (model::roundHalfEven(below) < 1 || model::roundHalfEven(above) < 0)
        return MapProblem::ArrayBelowGrid;
    const std::optional<qint16> filesavall = gridCount(below);
    const std::optional<qint16> filesamunt = gridCount(above);
    const std::optional<qint16> columns = gridCount(state.distanciamax * 1.5 / state.resoluciox);
    if (!filesavall || !filesamunt || !columns || *columns < 1)
        return MapProblem::GridTooLarge;
    const long long rows = static_cast<long long>(*filesamunt) + *filesavall;
    if (rows > std::numeric_limits<qint16>::max() || rows * *columns > maximumCells)
        return MapProblem::GridTooLarge;
    state.numcolumnes = *columns;
    state.filesavall = *filesavall;
    state.filesamunt = *filesamunt;
    state.numfiles = static_cast<qint16>(rows);
    return MapProblem::None;
}

namespace {

// Every grid sized for the laid rows and columns, keeping its memory when the size is the same as last
// time. False, with no grid at all rather than grids of mixed sizes, when memory runs short.
bool sizeGrids(CalculatorState& state)
{
    const int numfiles = state.numfiles;
    const int numcolumnes = state.numcolumnes;
    try {
        for (Grid<float>* grid :
             {&state.matriuX, &state.matriuY, &state.matriuSPL, &state.matriuangle, &state.matriudB})
            grid->reshape(numfiles, numcolumnes);
        state.matriuNField.reshape(numfiles, numcolumnes);
        state.matriuforaarray.reshape(numfiles, numcolumnes);
        state.matriugradient.resize(numfiles, 6);
        return true;
    } catch (const std::bad_alloc&) {
        for (Grid<float>* grid : {&state.matriuX, &state.matriuY, &state.matriuSPL, &state.matriuangle,
                                  &state.matriudB, &state.matriugradient})
            *grid = Grid<float>();
        state.matriuNField = Grid<qint16>();
        state.matriuforaarray = Grid<qint16>();
        state.numfiles = 0;
        state.numcolumnes = 0;
        return false;
    }
}

// Every cell of a row set afresh, its place, kind and initial level, its angle and level 0. Every cell is
// independent of the others, so rows can be filled side by side; the order of the column and row loops does
// not change what each cell gets.
class RowStarts
{
public:
    RowStarts(const CalculatorState& state, const MapRequest& request)
        : m_starts(state, request)
        , m_columns(state.numcolumnes)
        // Columns up to the near-field border vary along a row; those beyond it start alike in every row but
        // for their x, which is the same in every row.
        , m_nearColumns(m_starts.nearFieldColumns(m_columns))
        , m_columnCentres(static_cast<std::size_t>(m_columns))
        , m_total(totalLevel(state))
    {
        for (int c = 1; c <= m_columns; ++c)
            m_columnCentres[static_cast<std::size_t>(c - 1)] = m_starts.columnCentre(c);
    }

    void fill(CalculatorState& state, int row) const
    {
        const std::size_t columns = static_cast<std::size_t>(m_columns);
        float* cellX = state.matriuX.row(row);
        float* cellY = state.matriuY.row(row);
        float* level = state.matriuSPL.row(row);
        qint16* nField = state.matriuNField.row(row);
        qint16* beside = state.matriuforaarray.row(row);
        std::fill_n(state.matriuangle.row(row), columns, 0.0f);
        std::fill_n(state.matriudB.row(row), columns, 0.0f);
        const float y = m_starts.rowCentre(row);
        std::copy_n(m_columnCentres.begin(), columns, cellX);
        std::fill_n(cellY, columns, y);
        std::fill_n(level, columns, m_total);
        std::fill_n(nField, columns, qint16{0});
        std::fill_n(beside, columns, qint16{0});
        const std::size_t near = static_cast<std::size_t>(m_nearColumns);
        if (near == 0)
            return;
        // A row beyond the array's span starts its near-field cells alike but for x (CellStarts::inRow); one
        // within it takes each one's Fresnel zone.
        const CellStart first = m_starts.inRow(y, 1);
        if (first.NField == 0) {
            std::fill_n(level, near, first.SPL);
            std::fill_n(beside, near, first.foraarray);
            return;
        }
        for (int c = 1; c <= m_nearColumns; ++c) {
            const CellStart cell = m_starts.inRow(y, c);
            const std::size_t i = static_cast<std::size_t>(c - 1);
            level[i] = cell.SPL;
            nField[i] = cell.NField;
            beside[i] = cell.foraarray;
        }
    }

private:
    const CellStarts m_starts;
    const int m_columns;
    const int m_nearColumns;
    std::vector<float> m_columnCentres;
    const float m_total;
};

} // namespace

MapProblem fillGrid(CalculatorState& state, const MapRequest& request)
{
    return fillGrid(state, request, [](int) {});
}

MapProblem fillGrid(CalculatorState& state, const MapRequest& request,
                    const std::function<void(int row)>& then)
{
    if (!sizeGrids(state))
        return MapProblem::GridTooLarge;
    const RowStarts starts(state, request);
    forEachRow(state.numfiles, request.rowThreads, [&](int row) {
        throwIfCancelled(request);
        starts.fill(state, row);
        then(row);
    });
    return MapProblem::None;
}

MapProblem PintarMapa(CalculatorState& state, const MapRequest& request)
{
    if (const MapProblem problem = layGrid(state, request); problem != MapProblem::None)
        return problem;
    return fillGrid(state, request);
}

} // namespace spl
