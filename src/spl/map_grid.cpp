#include "spl/map_grid.h"

#include "draw/drawing_surface.h"
#include "model/locale_number.h"
#include "spl/array_case.h"
#include "spl/parallel_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>

namespace spl {

namespace {

constexpr double alturacaixa = model::Module1::alturacaixa;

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
    return model::parseSingle(request.design.distanciaterra, request.locale).value_or(0);
}

// What the Fresnel-zone level of a cell depends on, read once per grid.
struct FresnelFrame
{
    float top;       // metres: the array's top above the floor
    float bottom;    // metres: top - alturarray, in single precision
    double all;      // boxes of the array (of its straight part when curved)
    double landamig; // metres
    double yCentre;  // metres: ycerclefresnel
};

FresnelFrame fresnelFrame(const CalculatorState& state, const MapRequest& request)
{
    const float top = topOf(request);
    const int all = isCurved(state) ? state.caixesrectes + 1 : request.design.numcaixes + 1;
    return {top, model::toSingle(static_cast<double>(top) - state.alturarray), static_cast<double>(all),
            state.landamig, state.ycerclefresnel};
}

float fresnelLevel(const FresnelFrame& frame, float X, float Y)
{
    constexpr double fonscaixa = model::Module1::fonscaixa;
    const double top = frame.top;
    const double bottom = frame.bottom;
    const double y = Y;
    // The height of the first Fresnel zone on the array: within it the path to the cell is less than half a
    // wavelength longer than the shortest one.
    const float e =
        model::toSingle(2 * std::sqrt((2 * static_cast<double>(X) + frame.landamig) * frame.landamig));
    const double f = e / 2.0;
    double n = 0;
    if (std::fabs(y - frame.yCentre) < 0.008) {
        if (frame.yCentre + f >= top && frame.yCentre - f <= bottom)
            n = frame.all;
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
            n = frame.all;
    }
    return CalcularSPLInicial(model::Module1::potencia, n);
}

// A count of the grid, rounded halves to even, if it is a whole number of 16-bit size.
std::optional<qint16> gridCount(double value)
{
    return model::toInt16(value);
}

} // namespace

MapProblem CalcularNearField(CalculatorState& state, const MapRequest& request, draw::Pictures pictures)
{
    // All boxes count here, also for a curved array.
    const float h = model::toSingle((request.design.numcaixes + 1) * alturacaixa);
    const double f = state.frequencia / 1000.0;
    const double product = h * 3 * f;
    const float q = model::toSingle(1 / (product * product));
    if (q > 1)
        state.distanciaborder = 0;
    else
        state.distanciaborder =
            model::toSingle(static_cast<double>(h) * h * 3 * f * std::sqrt(1 - static_cast<double>(q)) / 2);
    return PintarMapa(state, request, pictures);
}

void CalcularCentreArray(CalculatorState& state, const MapRequest& request)
{
    if (isCurved(state))
        state.alturarray = state.alturarecta;
    else
        state.alturarray = model::toSingle((request.design.numcaixes + 1) * alturacaixa);
    const double top = topOf(request);
    state.ycerclefresnel = model::toSingle(top - state.alturarray + state.alturarray / 2.0);
}

void CalcularcaixesFresnel(CalculatorState& state, const MapRequest& request, float X, float Y, int a, int b)
{
    state.matriuSPL(a, b) = fresnelLevel(fresnelFrame(state, request), X, Y);
}

MapProblem PintarMapa(CalculatorState& state, const MapRequest& request, draw::Pictures pictures)
{
    // 1 and 2: a cell keeps the picture's proportions.
    const float top = topOf(request);
    state.resolucioy = model::parseSingle(request.Text1, request.locale).value_or(0);
    const double resolucioy = state.resolucioy;
    state.resoluciox =
        model::toSingle(request.picture44Outer.height() * resolucioy / request.picture44Outer.width());
    // 3
    CalcularCentreArray(state, request);
    // 4 to 6, checked before anything is sized: a loaded project may hang its array below its own height,
    // and a typed height may be huge.
    const double centreTop = resolucioy / 2 + state.ycerclefresnel;
    const double mapTop = (static_cast<double>(request.design.alturamax) + 1) * 1.8;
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

    // 7: sized here, and every cell set afresh, 0 where nothing else is due, by the rows below, which share
    // the work of clearing the old contents.
    const int numfiles = state.numfiles;
    const int numcolumnes = state.numcolumnes;
    try {
        for (Grid<float>* grid :
             {&state.matriuX, &state.matriuY, &state.matriuSPL, &state.matriuangle, &state.matriudB})
            grid->reshape(numfiles, numcolumnes);
        state.matriuNField.reshape(numfiles, numcolumnes);
        state.matriuforaarray.reshape(numfiles, numcolumnes);
        state.matriugradient.resize(numfiles, 6);
    } catch (const std::bad_alloc&) {
        // Short of memory even within the limit: no grid at all rather than grids of mixed sizes.
        for (Grid<float>* grid : {&state.matriuX, &state.matriuY, &state.matriuSPL, &state.matriuangle,
                                  &state.matriudB, &state.matriugradient})
            *grid = Grid<float>();
        state.matriuNField = Grid<qint16>();
        state.matriuforaarray = Grid<qint16>();
        state.numfiles = 0;
        state.numcolumnes = 0;
        return MapProblem::GridTooLarge;
    }

    // 8: every cell is independent of the others, so the rows are filled side by side; the order of the
    // column and row loops does not change what each cell gets.
    const FresnelFrame frame = fresnelFrame(state, request);
    const float bottom = frame.bottom;
    const double border = state.distanciaborder;
    const float total = totalLevel(state);
    const double resoluciox = state.resoluciox;
    const double centre = state.ycerclefresnel;
    const int centreRow = state.filesamunt + 1;
    forEachRow(numfiles, request.rowThreads, [&](int row) {
        // Rows below the centre row step down from the acoustic centre, rows above it step up.
        double y0 = 0;
        if (row >= centreRow) {
            const int k = row - state.filesamunt;
            y0 = centre - (2 * k - 1) * resolucioy / 2;
        } else {
            const int j = 1 - (row - state.filesamunt);
            y0 = centre + (2 * j - 1) * resolucioy / 2;
        }
        const double y1 = y0 + resolucioy;
        const float y = model::toSingle(y0 + (y1 - y0) / 2);
        const bool atArrayHeight = y <= top && y >= bottom;
        float* cellX = state.matriuX.row(row);
        float* cellY = state.matriuY.row(row);
        float* level = state.matriuSPL.row(row);
        qint16* nField = state.matriuNField.row(row);
        qint16* beside = state.matriuforaarray.row(row);
        std::fill_n(state.matriuangle.row(row), numcolumnes, 0.0f);
        std::fill_n(state.matriudB.row(row), numcolumnes, 0.0f);
        for (int c = 1; c <= numcolumnes; ++c) {
            const double x0 = (c - 1) * resoluciox;
            const double x1 = x0 + resoluciox;
            const float x = model::toSingle(x0 + (x1 - x0) / 2);
            const std::size_t i = static_cast<std::size_t>(c - 1);
            cellX[i] = x;
            cellY[i] = y;
            if (border == 0 || x0 > border) {
                nField[i] = 0;
                beside[i] = 0;
                level[i] = total;
            } else if (atArrayHeight) {
                nField[i] = 1;
                beside[i] = 0;
                level[i] = fresnelLevel(frame, x, y);
            } else {
                nField[i] = 0;
                beside[i] = 1;
                level[i] = total;
            }
        }
    });

    // 9
    draw::setDrawWidth(pictures, 1);
    return MapProblem::None;
}

} // namespace spl
