#pragma once

#include "spl/calculator_state.h"
#include "spl/map_request.h"

#include <functional>

namespace spl {

// The most cells a map grid may have: beyond this the program would hold hundreds of megabytes for a design
// nobody can see in a picture of 786 pixels across.
constexpr long long maximumCells = 20'000'000;

// The near-field border distance, then the grid (PintarMapa). Returns why no grid was built, if so.
MapProblem CalcularNearField(CalculatorState& state, const MapRequest& request);

// The near-field border distance alone (distanciaborder, metres) for the state's band and case.
void computeNearFieldBorder(CalculatorState& state, const MapRequest& request);

// The first half of PintarMapa: the rows' height, the columns' width, the acoustic centre and the number of
// rows and columns, refused as PintarMapa refuses them. Sizes and fills no cell, so that a few chosen cells
// can be computed without the whole grid; on a refusal the counts of the last grid stay.
MapProblem layGrid(CalculatorState& state, const MapRequest& request);

// Lays the grid over the slice in front of the array and gives every cell its kind and initial level.
// Builds nothing, and says why, when the grid would have no row at or below the acoustic centre or more
// than maximumCells cells; the state's grid is then left as it was.
MapProblem PintarMapa(CalculatorState& state, const MapRequest& request);

// The second half of PintarMapa, on a laid grid (layGrid): every grid sized and every cell given its kind and
// initial level. Touches nothing but the state, so that a grid can be built away from the thread that owns
// the pictures.
MapProblem fillGrid(CalculatorState& state, const MapRequest& request);

// The same, with then(row) called on each row as soon as it is filled, on the thread that filled it, while
// its cells are still at hand: then may read and write that row alone.
MapProblem fillGrid(CalculatorState& state, const MapRequest& request,
                    const std::function<void(int row)>& then);

// What one cell of the grid starts from, as PintarMapa gives it.
struct CellStart
{
    float x = 0;   // metres from the array: the middle of the cell's column
    float y = 0;   // metres above the floor: the middle of the cell's row
    float SPL = 0; // dB: the initial level
    qint16 NField = 0;
    qint16 foraarray = 0;
};

// The start of any cell of a laid grid (layGrid), from values read once from the state and the request:
// the whole grid and a few chosen cells get theirs from this one place, so they cannot differ.
class CellStarts
{
public:
    CellStarts(const CalculatorState& state, const MapRequest& request);

    // Metres above the floor: the middle of row `row`, counted from the top.
    float rowCentre(int row) const;
    // Metres from the array: the middle of column `column`, counted from the array.
    float columnCentre(int column) const;
    CellStart at(int row, int column) const;
    // The same for the cell of column `column` in the row whose centre is y (rowCentre) metres high.
    CellStart inRow(float y, int column) const;
    // How many of the first columns lie within the near field, whose cells at() gives a kind and level of
    // their own; every cell of a later column starts at the array's total level with no flag.
    int nearFieldColumns(int columns) const;
    // dB: the level of the boxes within the first Fresnel zone of the cell at X metres from the array and Y
    // metres above the floor.
    float fresnelLevel(float X, float Y) const;

private:
    float m_top;    // metres: the array's top above the floor
    float m_bottom; // metres: m_top - alturarray, in single precision
    double m_all;   // boxes of the array (of its straight part when curved)
    double m_landamig;
    double m_yCentre;
    double m_border;
    float m_total;          // dB: the array's total level
    double m_fonscaixa;     // metres: the box type's depth
    double m_levelAbove100; // dB: one box of the type at 1 m, over 100 dB
    double m_resolucioy;
    double m_resoluciox;
    int m_filesamunt;
};

// The height of the array used by the map (alturarray, metres) and its acoustic centre's height above the
// floor (ycerclefresnel, metres).
void CalcularCentreArray(CalculatorState& state, const MapRequest& request);

// The level of the boxes within the first Fresnel zone of the cell at X metres from the array and Y metres
// above the floor, written to matriuSPL(a, b).
void CalcularcaixesFresnel(CalculatorState& state, const MapRequest& request, float X, float Y, int a, int b);

} // namespace spl
