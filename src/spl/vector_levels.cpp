#include "spl/vector_levels.h"

#include <algorithm>
#include <array>
#include <cmath>

// The vector maths library's forms of the functions used below. The C library announces them only under
// -ffast-math, which would also let the compiler reorder the single-precision steps; declared here, the
// compiler calls them for the simd loops of this file alone and keeps every other step as written. A
// compiler without the attribute (clang, for the thread-checking build) calls the scalar functions.
#if __has_attribute(simd)
extern "C" {
double sin(double) noexcept __attribute__((simd("notinbranch")));
double cos(double) noexcept __attribute__((simd("notinbranch")));
double atan(double) noexcept __attribute__((simd("notinbranch")));
double log(double) noexcept __attribute__((simd("notinbranch")));
}
#endif

namespace spl {

namespace {

constexpr double pi = model::pi;

// Cells computed together: the block's working values stay in the first-level cache.
constexpr int blockSize = 128;

// The most boxes a curved part can have: all boxes but the first.
constexpr int maximumCurvedBoxes = 15;

// The cosine and sine of each curved box's angle offset from the first, in radians; a box's angle is the
// cell's angle plus its offset, so the box's cosine and sine come from the cell's by the angle-addition
// formulas instead of from two more calls per box and cell.
struct BoxTurns
{
    int count = 0;
    std::array<double, maximumCurvedBoxes> cos{};
    std::array<double, maximumCurvedBoxes> sin{};
};

BoxTurns boxTurns(const LevelModel& m)
{
    BoxTurns turns;
    if (!m.curved)
        return turns;
    turns.count = std::clamp(m.caixescorbes, 0, maximumCurvedBoxes);
    for (int i = 0; i < turns.count; ++i) {
        const double offset = model::radians(model::toSingle(static_cast<double>(i) * m.anglemigcorbat));
        turns.cos[static_cast<std::size_t>(i)] = std::cos(offset);
        turns.sin[static_cast<std::size_t>(i)] = std::sin(offset);
    }
    return turns;
}

// One block of cells: its inputs, copied in and padded out with harmless cells, and its working values.
// Every loop runs over the whole block, so that no cell is left to a scalar remainder loop: a cell gets the
// same bits wherever it sits in its row, and whatever cells sit beside it. Each loop either calls the vector
// functions or selects, never both: the compiler does not vectorise a loop that mixes them.
struct Block
{
    float x[blockSize];
    float y[blockSize];
    float initial[blockSize];
    qint16 nField[blockSize];
    qint16 beside[blockSize];
    float angle[blockSize];
    float base[blockSize]; // dB: L0, or the whole level of a cell without directivity
    float directed[blockSize];
    double work[blockSize];
    double cosA[blockSize];
    double sinA[blockSize];
    double logArg[blockSize];
    double logOf[blockSize];
    // The curved sum.
    double cosO[blockSize];
    double sinO[blockSize];
    double boxArg[blockSize];
    double phi[blockSize];
    double boxSin[blockSize];
    double phiCos[blockSize];
    double phiSin[blockSize];
    float sumCos[blockSize];
    float sumSin[blockSize];
};

// out[i] = f(in[i]) for the block's cells, through the vector form of f. Each its own loop: a loop with
// both the sine and the cosine of the same value would be fused into one scalar sincos call.
inline __attribute__((always_inline)) void sines(const double* in, double* out)
{
#pragma omp simd
    for (int i = 0; i < blockSize; ++i)
        out[i] = std::sin(in[i]);
}

inline __attribute__((always_inline)) void cosines(const double* in, double* out)
{
#pragma omp simd
    for (int i = 0; i < blockSize; ++i)
        out[i] = std::cos(in[i]);
}

inline __attribute__((always_inline)) void logarithms(const double* in, double* out)
{
#pragma omp simd
    for (int i = 0; i < blockSize; ++i)
        out[i] = std::log(in[i]);
}

// Copies n cells of the row from column index `from` into the block; the rest of it become far-field cells
// one metre out, whose levels are computed and dropped.
inline __attribute__((always_inline)) void loadBlock(const LevelRow& row, int from, int n, Block& b)
{
    for (int i = 0; i < blockSize; ++i) {
        const bool cell = i < n;
        const int k = from + (cell ? i : 0);
        b.x[i] = cell ? row.x[k] : 1.0f;
        b.y[i] = row.y[k];
        b.initial[i] = row.initial[k];
        b.nField[i] = cell ? row.nField[k] : 0;
        b.beside[i] = cell ? row.beside[k] : 0;
        b.angle[i] = row.angle[k];
    }
}

// The angle of each cell (Calculargraus); cells whose NField is set keep what they hold.
inline __attribute__((always_inline)) void blockAngles(const LevelModel& m, Block& b)
{
#pragma omp simd
    for (int i = 0; i < blockSize; ++i)
        b.work[i] = (static_cast<double>(b.y[i]) - m.yCentre) / b.x[i];
#pragma omp simd
    for (int i = 0; i < blockSize; ++i)
        b.work[i] = std::atan(b.work[i]);
#pragma omp simd
    for (int i = 0; i < blockSize; ++i) {
        float angle = model::toSingle(std::fabs(b.work[i] * 180 / pi));
        angle = angle < 0.1 ? 0.0f : angle;
        angle = m.curved && b.y[i] < m.yCentre ? -angle : angle;
        angle = b.y[i] == m.yCentre ? 0.0f : angle;
        b.angle[i] = b.nField[i] == 0 ? angle : b.angle[i];
    }
}

// L0 for each cell, or the whole level where no directivity follows: the distance law from the border,
// from the array or beside it. One logarithm per cell, its argument and factors chosen first.
inline __attribute__((always_inline)) void blockBaseLevels(const LevelModel& m, Block& b)
{
#pragma omp simd
    for (int i = 0; i < blockSize; ++i)
        b.work[i] = model::radians(b.angle[i]);
    cosines(b.work, b.cosA);
    sines(b.work, b.sinA);
    const bool border = m.border != 0;
#pragma omp simd
    for (int i = 0; i < blockSize; ++i) {
        const double x = b.x[i];
        const double r = model::toSingle(x / b.cosA[i]);
        // Fresnel-zone and on-axis cells use x; the others the distance r along their angle.
        const double d = b.nField[i] == 1 || b.angle[i] == 0 ? x : r;
        const bool fromBorder = border && b.nField[i] != 1 && (b.angle[i] == 0 || b.beside[i] != 1);
        b.logArg[i] = fromBorder ? d / m.border : d;
    }
    logarithms(b.logArg, b.logOf);
    const double ln10 = std::log(10.0);
    const double borderLevel = border ? m.total - 10 * (std::log(m.border) / ln10) : 0;
#pragma omp simd
    for (int i = 0; i < blockSize; ++i) {
        const bool fresnel = b.nField[i] == 1;
        const bool fromBorder = border && !fresnel && (b.angle[i] == 0 || b.beside[i] != 1);
        const bool besideArray = border && !fresnel && b.angle[i] != 0 && b.beside[i] == 1;
        const double start = fromBorder ? borderLevel : besideArray ? m.total : b.initial[i];
        const double factor = fresnel || besideArray ? 10 : 20;
        b.base[i] = model::toSingle(start - factor * (b.logOf[i] / ln10));
    }
}

// The straight array's line-source factor |sin z / z|, z = pi H sin(angle) / lambda, added to L0.
inline __attribute__((always_inline)) void blockStraight(const LevelModel& m, Block& b)
{
#pragma omp simd
    for (int i = 0; i < blockSize; ++i)
        b.work[i] = m.height * 180 * b.sinA[i] * pi / 180 / m.lambda;
    sines(b.work, b.work);
#pragma omp simd
    for (int i = 0; i < blockSize; ++i) {
        const double u = model::toSingle(std::fabs(b.work[i]));
        b.work[i] = u;
        b.logArg[i] = u / (pi * m.height * b.sinA[i] / m.lambda);
    }
    logarithms(b.logArg, b.logOf);
    const double ln10 = std::log(10.0);
#pragma omp simd
    for (int i = 0; i < blockSize; ++i)
        b.directed[i] = b.work[i] == 0 ? 0.0f : model::toSingle(20 * (b.logOf[i] / ln10) + b.base[i]);
}

// The curved array's directivity: the straight upper part plus one term per curved box.
inline __attribute__((always_inline)) void blockCurved(const LevelModel& m, const BoxTurns& turns, Block& b)
{
    const double h = m.height;
#pragma omp simd
    for (int i = 0; i < blockSize; ++i) {
        const float o = model::toSingle(h * 180 * b.sinA[i] / m.lambda);
        b.work[i] = o * pi / 180;
        b.sumCos[i] = 0;
        b.sumSin[i] = 0;
    }
    cosines(b.work, b.cosO);
    sines(b.work, b.sinO);
    for (int k = 0; k < turns.count; ++k) {
        const double cosTurn = turns.cos[static_cast<std::size_t>(k)];
        const double sinTurn = turns.sin[static_cast<std::size_t>(k)];
#pragma omp simd
        for (int i = 0; i < blockSize; ++i) {
            const double cosPsi = b.cosA[i] * cosTurn - b.sinA[i] * sinTurn;
            const double sinPsi = b.sinA[i] * cosTurn + b.cosA[i] * sinTurn;
            b.work[i] = sinPsi;
            b.phi[i] = m.phiScale * cosPsi * pi / 180;
            b.boxArg[i] = m.boxScale * sinPsi * pi / 180;
        }
        sines(b.boxArg, b.boxSin);
        cosines(b.phi, b.phiCos);
        sines(b.phi, b.phiSin);
#pragma omp simd
        for (int i = 0; i < blockSize; ++i) {
            const float C = model::toSingle(b.boxSin[i]);
            const float J = model::toSingle(m.jScale * b.work[i]);
            const float cosPhi = model::toSingle(b.phiCos[i]);
            const float sinPhi = model::toSingle(b.phiSin[i]);
            // A box seen exactly along its own axis: C / J is 0 / 0 there, and its limit is 1.
            const float termCos = J == 0 ? cosPhi : model::toSingle(static_cast<double>(C) * cosPhi / J);
            const float termSin = J == 0 ? sinPhi : model::toSingle(static_cast<double>(sinPhi) * C / J);
            b.sumCos[i] = model::toSingle(static_cast<double>(b.sumCos[i]) + termCos);
            b.sumSin[i] = model::toSingle(static_cast<double>(b.sumSin[i]) + termSin);
        }
    }
#pragma omp simd
    for (int i = 0; i < blockSize; ++i) {
        const float q = model::toSingle(pi * b.sinA[i] / m.lambda);
        const float S0 = model::toSingle(-b.sinO[i] / q);
        const float Co = model::toSingle(b.cosO[i]);
        const float Sm = model::toSingle(-b.sinO[i]);
        float sumCos = model::toSingle(static_cast<double>(b.sumCos[i]) / m.caixescorbes);
        float sumSin = model::toSingle(static_cast<double>(b.sumSin[i]) / m.caixescorbes);
        sumCos = model::toSingle(m.arc * sumCos);
        sumSin = model::toSingle(m.arc * sumSin);
        const float re =
            model::toSingle(static_cast<double>(sumSin) * Co + S0 + static_cast<double>(sumCos) * Sm);
        const float im = model::toSingle(static_cast<double>(Co) * sumCos - static_cast<double>(sumSin) * Sm);
        const float M = model::toSingle(
            std::fabs(std::sqrt(static_cast<double>(re) * re + static_cast<double>(im) * im)));
        b.work[i] = M;
        b.logArg[i] = M / m.boxesHeight;
    }
    logarithms(b.logArg, b.logOf);
    const double ln10 = std::log(10.0);
#pragma omp simd
    for (int i = 0; i < blockSize; ++i) {
        const float directivity = model::toSingle(20 * (b.logOf[i] / ln10));
        // No sound at all reaches the cell: like the straight array's exact null, the level is 0.
        b.directed[i] = b.work[i] == 0 ? 0.0f : model::toSingle(static_cast<double>(b.base[i]) + directivity);
    }
}

// Writes the block's n cells back: every angle, and each level that the plain routine writes.
inline __attribute__((always_inline)) void storeBlock(const LevelModel& m, const Block& b, int n, int from,
                                                      const LevelRow& row)
{
    for (int i = 0; i < n; ++i) {
        row.angle[from + i] = b.angle[i];
        if (b.nField[i] == 1) {
            // A Fresnel-zone cell outside the span of the array's height keeps its level.
            const double y = b.y[i];
            if (m.yCentre - m.height / 2 <= y && y <= m.yCentre + m.height / 2)
                row.level[from + i] = b.base[i];
        } else {
            row.level[from + i] = b.angle[i] == 0 ? b.base[i] : b.directed[i];
        }
    }
}

inline __attribute__((always_inline)) void rowLevels(const LevelModel& m, const LevelRow& row)
{
    const BoxTurns turns = boxTurns(m);
    Block b;
    for (int from = 0; from < row.columns; from += blockSize) {
        const int n = std::min(blockSize, row.columns - from);
        loadBlock(row, from, n, b);
        blockAngles(m, b);
        blockBaseLevels(m, b);
        if (m.curved)
            blockCurved(m, turns, b);
        else
            blockStraight(m, b);
        storeBlock(m, b, n, from, row);
    }
}

} // namespace

__attribute__((target("avx2,fma"))) void vectorRowLevelsAvx2(const LevelModel& levels, const LevelRow& row)
{
    rowLevels(levels, row);
}

void vectorRowLevelsBaseline(const LevelModel& levels, const LevelRow& row)
{
    rowLevels(levels, row);
}

bool avx2Available()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

} // namespace spl
