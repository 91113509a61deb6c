#pragma once

#include "spl/calculator_state.h"

class QThreadPool;

// What the sines and cosines of a map's cells cost at the least: the count of them each cell needs (a
// straight array 3, a curved one 4 and 3 more for each curved box), through the vector maths library in
// double precision and shared among the row threads as the cells are, over arguments as large as the map's
// phases. Milliseconds; the map's grid must be laid.
double trigFloorMs(const spl::CalculatorState& state, QThreadPool* rowThreads);

// The sines and cosines a cell of this map needs.
int trigValuesPerCell(const spl::CalculatorState& state);
