#pragma once

#include <QRgb>

#include <array>

namespace render {

// The continuous palettes, dark (index 0, the quietest level) to bright (255, the loudest), as 0xRRGGBB.
extern const std::array<QRgb, 256> infernoTable;
extern const std::array<QRgb, 256> cividisTable;

} // namespace render
