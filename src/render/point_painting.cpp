#include "render/point_painting.h"

#include "draw/drawing_surface.h"
#include "render/map_painting.h"
#include "spl/parallel_rows.h"

#include <QImage>
#include <QLineF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace render {

namespace {

// Pixel rows painted together on one thread: a band's first row of each grid row is worked out and the
// others copied, as one band of the whole picture would be.
constexpr int bandRows = 32;

// The grid row (1-based) under each pixel row of the image, the top row reaching up to the top edge and the
// last row down to the bottom edge.
std::vector<int> rowsOfPixelRows(const spl::CalculatorState& state, const spl::MapRequest& request,
                                 const draw::DrawingSurface& picture, int pixelRows, double h1, double h44)
{
    const double metresPerUnit = (static_cast<double>(request.figures.alturamax) + 1) / h1;
    const double unitsPerPixel = picture.ScaleHeight() / pixelRows;
    const double halfRow = state.resolucioy / 2.0;
    std::vector<int> rows(static_cast<std::size_t>(pixelRows));
    int r = 1;
    for (int py = 0; py < pixelRows; ++py) {
        const double v = picture.ScaleTop() + (py + 0.5) * unitsPerPixel;
        const double height = (h44 - v) * metresPerUnit;
        // Rows are numbered from the top, each one below the one before.
        while (r < state.numfiles && height < state.matriuY(r, 1) - halfRow)
            ++r;
        rows[static_cast<std::size_t>(py)] = r;
    }
    return rows;
}

// The grid column (0-based) under each pixel column of the image; -1 beyond the grid.
std::vector<int> columnsOfPixelColumns(const spl::CalculatorState& state, const spl::MapRequest& request,
                                       const draw::DrawingSurface& picture, int pixelColumns, double w1)
{
    const double metresPerUnit = static_cast<double>(request.figures.offsetmax) / w1;
    const double unitsPerPixel = picture.ScaleWidth() / pixelColumns;
    std::vector<int> columns(static_cast<std::size_t>(pixelColumns), -1);
    for (int px = 0; px < pixelColumns; ++px) {
        const double u = picture.ScaleLeft() + (px + 0.5) * unitsPerPixel;
        const double column = std::floor(u * metresPerUnit / state.resoluciox);
        if (column >= 0 && column < state.numcolumnes)
            columns[static_cast<std::size_t>(px)] = static_cast<int>(column);
    }
    return columns;
}

bool paintPoints(const spl::CalculatorState& state, const spl::MapRequest& request, draw::Pictures pictures,
                 const ColourScale& scale, const RowCopy* copy)
{
    setMapScaleHeights(pictures);
    QImage* image = pictures.Picture33.retainedImage();
    if (!image || image->isNull() || image->depth() != 32 || state.numfiles < 1 || state.numcolumnes < 1 ||
        !(state.resoluciox > 0) || !(request.figures.offsetmax > 0))
        return false;
    const int width = image->width();
    const int height = image->height();
    const std::vector<int> rows =
        rowsOfPixelRows(state, request, pictures.Picture33, height, sideViewScaleHeight, mapScaleHeight);
    const std::vector<int> columns =
        columnsOfPixelColumns(state, request, pictures.Picture33, width, pictures.Picture1.ScaleWidth());
    // Detached here, on this thread, before the bands of rows write into it side by side.
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    uchar* copyBits = copy ? copy->image.bits() : nullptr;
    const qsizetype copyStride = copy ? copy->image.bytesPerLine() : 0;
    const std::size_t copyBytes =
        copy ? static_cast<std::size_t>(std::max(0, copy->columns)) * sizeof(QRgb) : 0;
    const int bands = (height + bandRows - 1) / bandRows;
    spl::forEachRow(bands, request.rowThreads, [&](int band) {
        const int first = (band - 1) * bandRows;
        const QRgb* previous = nullptr;
        int previousRow = 0;
        for (int py = first; py < std::min(height, first + bandRows); ++py) {
            QRgb* line = reinterpret_cast<QRgb*>(bits + py * stride);
            const int r = rows[static_cast<std::size_t>(py)];
            // A grid row is several pixels high: its first pixel row is worked out, the others copied.
            if (previous && r == previousRow) {
                std::memcpy(line, previous, static_cast<std::size_t>(width) * sizeof(QRgb));
            } else {
                const float* levels = state.matriudB.row(r);
                // A cell is several pixels wide: its colour is worked out once for its run of pixels.
                int colouredColumn = -1;
                QRgb colour = 0;
                for (int px = 0; px < width; ++px)
                    if (const int c = columns[static_cast<std::size_t>(px)]; c >= 0) {
                        if (c != colouredColumn) {
                            colour = levelColour(scale, levels[c]);
                            colouredColumn = c;
                        }
                        line[px] = colour;
                    }
                previous = line;
                previousRow = r;
            }
            if (copyBits && py < copy->rows)
                std::memcpy(copyBits + py * copyStride, line, copyBytes);
        }
    });
    return true;
}

} // namespace

void paintLevelPoints(const spl::CalculatorState& state, const spl::MapRequest& request,
                      draw::Pictures pictures, const ColourScale& scale)
{
    paintPoints(state, request, pictures, scale, nullptr);
}

bool paintLevelPoints(const spl::CalculatorState& state, const spl::MapRequest& request,
                      draw::Pictures pictures, const ColourScale& scale, const RowCopy& copy)
{
    return paintPoints(state, request, pictures, scale, &copy);
}

void drawListeningLines(const draw::AreaLineEnds& ends, const model::Design& design,
                        const model::DesignFigures& figures, float earHeight, draw::DrawingSurface& surface)
{
    if (!(earHeight > 0))
        return;
    // The map frame's metres upward, in user units: as the areas' own heights are drawn.
    const double lift = static_cast<double>(earHeight) * sideViewScaleHeight / (figures.alturamax + 1.0);
    constexpr double dash = 2;    // user units drawn
    constexpr double space = 1.5; // user units left out
    const int areas = std::clamp(static_cast<int>(design.seleccio) + 1, 1, 3);
    for (int a = areas; a >= 1; --a) {
        const QLineF area = ends.line(a).translated(0, -lift);
        const double length = area.length();
        if (!(length > 0))
            continue;
        for (double from = 0; from < length; from += dash + space)
            surface.Line(area.pointAt(from / length), area.pointAt(std::min(from + dash, length) / length),
                         qRgb(0, 0, 0));
    }
}

} // namespace render
