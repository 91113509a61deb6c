#pragma once

#include "model/parallel_rows.h"

namespace spl {

// The classic map's rows are shared among threads by the one row scheduler every model uses.
using model::forEachRow;

} // namespace spl
