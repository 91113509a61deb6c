#pragma once

#include "spl/vector_levels.h"

// The cells' vector routine as it stood before its loops were reworked for speed (see the source).
namespace earlier {

void vectorRowLevelsAvx2(const spl::LevelModel& levels, const spl::LevelRow& row);
void vectorRowLevelsBaseline(const spl::LevelModel& levels, const spl::LevelRow& row);

} // namespace earlier
