#include "spl/vector_levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

// The vector maths library's forms of the functions used below. The C library announces them only under
// -ffast-math, which would also let the compiler reorder the single-precision steps; declared here, the
// compiler calls them for the simd loops of this file alone and keeps every other step as written. A
// compiler without the attribute (clang, for the thread-checking build) calls the scalar functions.
#if __has_attribute(simd)
extern "C" {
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
// formulas instead of from two more sines per box and cell.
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
// maths library or selects, never both: the compiler does not vectorise a loop that mixes them.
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
    float sumCos[blockSize];
    float sumSin[blockSize];
    // One curved box's factors, where they are worked out in loops of their own.
    float C[blockSize];
    float J[blockSize];
    float cosPhi[blockSize];
    float sinPhi[blockSize];
};

// Radians: where the reduction of sineCosine stays exact.
constexpr double reducibleLimit = 1.0e6;

// pi/2 in three parts of 33, 33 and 53 bits: n x pio2High and n x pio2Middle are exact while n, the whole
// number of quarter turns taken away, has at most 20 bits, which is what bounds reducibleLimit.
constexpr double twoOverPi = 6.36619772367581382433e-01;
constexpr double pio2High = 1.57079632673412561417e+00;
constexpr double pio2Middle = 6.07710050630396597660e-11;
constexpr double pio2Low = 2.02226624871116645580e-21;
// Added and taken away again, it rounds a double to a whole number, halves to even, and leaves that number's
// low bits at the bottom of the sum's significand.
constexpr double roundingShift = 6755399441055744.0; // 1.5 x 2^52

// Minimax polynomials of sin r and cos r for |r| <= pi/4, good to about one unit in the last place.
constexpr double s1 = -1.66666666666666324348e-01;
constexpr double s2 = 8.33333333332248946124e-03;
constexpr double s3 = -1.98412698298579493134e-04;
constexpr double s4 = 2.75573137070700676789e-06;
constexpr double s5 = -2.50507602534068634195e-08;
constexpr double s6 = 1.58969099521155010221e-10;
constexpr double c1 = 4.16666666666666019037e-02;
constexpr double c2 = -1.38888888888741095749e-03;
constexpr double c3 = 2.48015872894767294178e-05;
constexpr double c4 = -2.75573143513906633035e-07;
constexpr double c5 = 2.08757232129817482790e-09;
constexpr double c6 = -1.13596475577881948265e-11;
// sin r = r + r^3 p(r^2) for |r| <= pi/2 to within 4e-17, p's coefficients from that of z^7 down to that
// of z^0: a Chebyshev fit, rounded to doubles.
constexpr std::array<double, 8> halfTurnSine = {
    2.7314447669863995e-15, -7.643970296798572e-13,  1.6058977312464087e-10, -2.5052107616996182e-08,
    2.7557319219163234e-06, -0.00019841269841254974, 0.008333333333333316,   -0.16666666666666666};

// a x b + c, in one rounding where the processor has fused multiply-adds. Only the sines and cosines below
// use it: every step of the program's own arithmetic rounds as written.
template <bool fused> inline __attribute__((always_inline)) double mulAdd(double a, double b, double c)
{
    if constexpr (fused)
        return __builtin_fma(a, b, c);
    else
        return a * b + c;
}

inline __attribute__((always_inline)) std::uint64_t bitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The value with its sign turned over when `flip` (0 or 1) is 1.
inline __attribute__((always_inline)) double withSignFlipped(double value, std::uint64_t flip)
{
    const std::uint64_t bits = bitsOf(value) ^ (flip << 63);
    double flipped;
    std::memcpy(&flipped, &bits, sizeof flipped);
    return flipped;
}

// x less its nearest whole number n of quarter turns, |x| <= reducibleLimit, n, and n + roundingShift, whose
// low bits are n's; the difference is good to a unit in its last place.
template <bool fused>
inline __attribute__((always_inline)) double reduced(double x, double& n, double& shifted)
{
    shifted = mulAdd<fused>(x, twoOverPi, roundingShift);
    n = shifted - roundingShift;
    return mulAdd<fused>(-n, pio2Low, mulAdd<fused>(-n, pio2Middle, mulAdd<fused>(-n, pio2High, x)));
}

struct SineCosine
{
    double sin;
    double cos;
};

// The sine and cosine of x radians, |x| <= reducibleLimit, to within a unit or two in the last place of the
// vector maths library's. Plain arithmetic, so that a loop calling it vectorises as one piece with no
// library call.
template <bool fused> inline __attribute__((always_inline)) SineCosine sineCosine(double x)
{
    double n;
    double shifted;
    const double r = reduced<fused>(x, n, shifted);
    const double z = r * r;
    const double sinR = mulAdd<fused>(
        r * z,
        mulAdd<fused>(
            z, mulAdd<fused>(z, mulAdd<fused>(z, mulAdd<fused>(z, mulAdd<fused>(z, s6, s5), s4), s3), s2),
            s1),
        r);
    const double cosR = mulAdd<fused>(
        z * z,
        mulAdd<fused>(
            z, mulAdd<fused>(z, mulAdd<fused>(z, mulAdd<fused>(z, mulAdd<fused>(z, c6, c5), c4), c3), c2),
            c1),
        mulAdd<fused>(-0.5, z, 1.0));
    // n's last two bits: the quarter turns that swap the two and set their signs.
    const std::uint64_t quarters = bitsOf(shifted);
    const bool odd = (quarters & 1) != 0;
    return {withSignFlipped(odd ? cosR : sinR, (quarters >> 1) & 1),
            withSignFlipped(odd ? sinR : cosR, ((quarters + 1) >> 1) & 1)};
}

// The sine of x radians, |x| <= reducibleLimit, as sineCosine gives it, for a little over half the work: x
// less its nearest whole number n of half turns, whose sine is that of x, negated when n is odd, and one odd
// polynomial over |r| <= pi/2.
template <bool fused> inline __attribute__((always_inline)) double sine(double x)
{
    const double shifted = mulAdd<fused>(x, 0.5 * twoOverPi, roundingShift);
    const double n = shifted - roundingShift;
    const double r =
        mulAdd<fused>(-n, 2 * pio2Low, mulAdd<fused>(-n, 2 * pio2Middle, mulAdd<fused>(-n, 2 * pio2High, x)));
    const double z = r * r;
    const auto& c = halfTurnSine;
    const double p = mulAdd<fused>(
        z,
        mulAdd<fused>(
            z,
            mulAdd<fused>(
                z,
                mulAdd<fused>(z, mulAdd<fused>(z, mulAdd<fused>(z, mulAdd<fused>(z, c[0], c[1]), c[2]), c[3]),
                              c[4]),
                c[5]),
            c[6]),
        c[7]);
    return withSignFlipped(mulAdd<fused>(r * z, p, r), bitsOf(shifted) & 1);
}

// out[i] = log(in[i]) through the vector maths library, in a loop of its own.
template <int size> inline __attribute__((always_inline)) void logarithms(const double* in, double* out)
{
#pragma omp simd
    for (int i = 0; i < size; ++i)
        out[i] = std::log(in[i]);
}

// Copies n cells of the row from column index `from` into the block; the rest of it become far-field cells
// one metre out, whose levels are computed and dropped.
template <int size>
inline __attribute__((always_inline)) void loadBlock(const LevelRow& row, int from, int n, Block& b)
{
    if (n == size) {
#pragma omp simd
        for (int i = 0; i < size; ++i) {
            b.x[i] = row.x[from + i];
            b.y[i] = row.y[from + i];
            b.initial[i] = row.initial[from + i];
            b.nField[i] = row.nField[from + i];
            b.beside[i] = row.beside[from + i];
            b.angle[i] = row.angle[from + i];
        }
        return;
    }
    for (int i = 0; i < size; ++i) {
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
template <int size> inline __attribute__((always_inline)) void blockAngles(const LevelModel& m, Block& b)
{
#pragma omp simd
    for (int i = 0; i < size; ++i)
        b.work[i] = (static_cast<double>(b.y[i]) - m.yCentre) / b.x[i];
#pragma omp simd
    for (int i = 0; i < size; ++i)
        b.work[i] = std::atan(b.work[i]);
#pragma omp simd
    for (int i = 0; i < size; ++i) {
        float angle = model::toSingle(std::fabs(b.work[i] * 180 / pi));
        angle = angle < 0.1 ? 0.0f : angle;
        angle = m.curved && b.y[i] < m.yCentre ? -angle : angle;
        angle = b.y[i] == m.yCentre ? 0.0f : angle;
        b.angle[i] = b.nField[i] == 0 ? angle : b.angle[i];
    }
}

// L0 for each cell, or the whole level where no directivity follows: the distance law from the border,
// from the array or beside it. One logarithm per cell, its argument and factors chosen first.
template <bool fused, int size>
inline __attribute__((always_inline)) void blockBaseLevels(const LevelModel& m, Block& b)
{
#pragma omp simd
    for (int i = 0; i < size; ++i) {
        const SineCosine a = sineCosine<fused>(model::radians(b.angle[i]));
        b.sinA[i] = a.sin;
        b.cosA[i] = a.cos;
    }
    const bool border = m.border != 0;
#pragma omp simd
    for (int i = 0; i < size; ++i) {
        const double x = b.x[i];
        const double r = model::toSingle(x / b.cosA[i]);
        // Fresnel-zone and on-axis cells use x; the others the distance r along their angle.
        const double d = b.nField[i] == 1 || b.angle[i] == 0 ? x : r;
        const bool fromBorder = border && b.nField[i] != 1 && (b.angle[i] == 0 || b.beside[i] != 1);
        b.logArg[i] = fromBorder ? d / m.border : d;
    }
    logarithms<size>(b.logArg, b.logOf);
    const double ln10 = std::log(10.0);
    const double borderLevel = border ? m.total - 10 * (std::log(m.border) / ln10) : 0;
#pragma omp simd
    for (int i = 0; i < size; ++i) {
        const bool fresnel = b.nField[i] == 1;
        const bool fromBorder = border && !fresnel && (b.angle[i] == 0 || b.beside[i] != 1);
        const bool besideArray = border && !fresnel && b.angle[i] != 0 && b.beside[i] == 1;
        const double start = fromBorder ? borderLevel : besideArray ? m.total : b.initial[i];
        const double factor = fresnel || besideArray ? 10 : 20;
        b.base[i] = model::toSingle(start - factor * (b.logOf[i] / ln10));
    }
}

// The straight array's line-source factor |sin z / z|, z = pi H sin(angle) / lambda, added to L0.
template <bool fused, int size>
inline __attribute__((always_inline)) void blockStraight(const LevelModel& m, Block& b)
{
#pragma omp simd
    for (int i = 0; i < size; ++i) {
        const double u = model::toSingle(
            std::fabs(sineCosine<fused>(m.height * 180 * b.sinA[i] * pi / 180 / m.lambda).sin));
        b.work[i] = u;
        b.logArg[i] = u / (pi * m.height * b.sinA[i] / m.lambda);
    }
    logarithms<size>(b.logArg, b.logOf);
    const double ln10 = std::log(10.0);
#pragma omp simd
    for (int i = 0; i < size; ++i)
        b.directed[i] = b.work[i] == 0 ? 0.0f : model::toSingle(20 * (b.logOf[i] / ln10) + b.base[i]);
}

// The curved array's directivity: the straight upper part plus one term per curved box. Each box's term is
// worked out in one loop, its sines and cosines with it, so that nothing passes through memory between.
// A curved box's phase at cell i of the block: its cosine and sine.
template <bool fused>
inline __attribute__((always_inline)) SineCosine boxPhase(const Block& b, int i, double phiCos, double phiSin)
{
    return sineCosine<fused>(mulAdd<fused>(b.cosA[i], phiCos, -b.sinA[i] * phiSin));
}

// The sine of the angle under which cell i sees a curved box, as the plain routine takes it, so that C / J is
// exactly 0 / 0 along the box's own axis.
inline __attribute__((always_inline)) double boxSine(const Block& b, int i, double cosTurn, double sinTurn)
{
    return b.sinA[i] * cosTurn + b.cosA[i] * sinTurn;
}

// A curved box's term added to cell i's sums.
inline __attribute__((always_inline)) void addBoxTerm(Block& b, int i, float C, float J, float cosPhi,
                                                      float sinPhi)
{
    // A box seen exactly along its own axis: C / J is 0 / 0 there, and its limit is 1.
    const double overJ = 1 / static_cast<double>(J);
    const float termCos = J == 0 ? cosPhi : model::toSingle(static_cast<double>(C) * cosPhi * overJ);
    const float termSin = J == 0 ? sinPhi : model::toSingle(static_cast<double>(sinPhi) * C * overJ);
    b.sumCos[i] = model::toSingle(static_cast<double>(b.sumCos[i]) + termCos);
    b.sumSin[i] = model::toSingle(static_cast<double>(b.sumSin[i]) + termSin);
}

// The curved array's directivity: the straight upper part plus one term per curved box. With fused
// multiply-adds each box's term is worked out in one loop, its sines and cosines with it, so that nothing
// passes through memory between. Without them the same steps run in three loops, the phase's sine and cosine,
// the box's factors and the sums: the one loop's long chains of dependent steps then leave the processor
// waiting, and the three take about a quarter less time.
template <bool fused, int size>
inline __attribute__((always_inline)) void blockCurved(const LevelModel& m, const BoxTurns& turns, Block& b)
{
    const double h = m.height;
#pragma omp simd
    for (int i = 0; i < size; ++i) {
        const float o = model::toSingle(h * 180 * b.sinA[i] / m.lambda);
        const SineCosine turn = sineCosine<fused>(o * pi / 180);
        b.sinO[i] = turn.sin;
        b.cosO[i] = turn.cos;
        b.sumCos[i] = 0;
        b.sumSin[i] = 0;
    }
    // Degrees to radians folded into the factors: the phases then differ from the plain routine's by a unit
    // in their last place, far below what a single-precision level can show.
    const double phiFactor = m.phiScale * pi / 180;
    const double boxFactor = m.boxScale * pi / 180;
    for (int k = 0; k < turns.count; ++k) {
        const double cosTurn = turns.cos[static_cast<std::size_t>(k)];
        const double sinTurn = turns.sin[static_cast<std::size_t>(k)];
        const double phiCos = phiFactor * cosTurn;
        const double phiSin = phiFactor * sinTurn;
        if constexpr (fused) {
#pragma omp simd
            for (int i = 0; i < size; ++i) {
                const double sinPsi = boxSine(b, i, cosTurn, sinTurn);
                const SineCosine phi = boxPhase<fused>(b, i, phiCos, phiSin);
                addBoxTerm(b, i, model::toSingle(sine<fused>(boxFactor * sinPsi)),
                           model::toSingle(m.jScale * sinPsi), model::toSingle(phi.cos),
                           model::toSingle(phi.sin));
            }
        } else {
#pragma omp simd
            for (int i = 0; i < size; ++i) {
                const SineCosine phi = boxPhase<fused>(b, i, phiCos, phiSin);
                b.cosPhi[i] = model::toSingle(phi.cos);
                b.sinPhi[i] = model::toSingle(phi.sin);
            }
#pragma omp simd
            for (int i = 0; i < size; ++i) {
                const double sinPsi = boxSine(b, i, cosTurn, sinTurn);
                b.C[i] = model::toSingle(sine<fused>(boxFactor * sinPsi));
                b.J[i] = model::toSingle(m.jScale * sinPsi);
            }
#pragma omp simd
            for (int i = 0; i < size; ++i)
                addBoxTerm(b, i, b.C[i], b.J[i], b.cosPhi[i], b.sinPhi[i]);
        }
    }
#pragma omp simd
    for (int i = 0; i < size; ++i) {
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
    logarithms<size>(b.logArg, b.logOf);
    const double ln10 = std::log(10.0);
#pragma omp simd
    for (int i = 0; i < size; ++i) {
        const float directivity = model::toSingle(20 * (b.logOf[i] / ln10));
        // No sound at all reaches the cell: like the straight array's exact null, the level is 0.
        b.directed[i] = b.work[i] == 0 ? 0.0f : model::toSingle(static_cast<double>(b.base[i]) + directivity);
    }
}

// Writes the block's n cells back: every angle, and each level that the plain routine writes.
template <int size>
inline __attribute__((always_inline)) void storeBlock(const LevelModel& m, const Block& b, int n, int from,
                                                      const LevelRow& row)
{
    const double spanLow = m.yCentre - m.height / 2;
    const double spanHigh = m.yCentre + m.height / 2;
#pragma omp simd
    for (int i = 0; i < n; ++i) {
        row.angle[from + i] = b.angle[i];
        // A Fresnel-zone cell outside the span of the array's height keeps its level.
        const double y = b.y[i];
        const float fresnel = spanLow <= y && y <= spanHigh ? b.base[i] : row.level[from + i];
        const float level = b.angle[i] == 0 ? b.base[i] : b.directed[i];
        row.level[from + i] = b.nField[i] == 1 ? fresnel : level;
    }
}

// One block of `size` cells from column index `from`, n of them the row's.
template <bool fused, int size>
inline __attribute__((always_inline)) void blockLevels(const LevelModel& m, const BoxTurns& turns,
                                                       const LevelRow& row, int from, int n, Block& b)
{
    loadBlock<size>(row, from, n, b);
    blockAngles<size>(m, b);
    blockBaseLevels<fused, size>(m, b);
    if (m.curved)
        blockCurved<fused, size>(m, turns, b);
    else
        blockStraight<fused, size>(m, b);
    storeBlock<size>(m, b, n, from, row);
}

// Whole blocks, then the row's last cells in blocks of 64, 32 and 16, so that no more than 15 padding cells
// are computed and dropped.
template <bool fused>
inline __attribute__((always_inline)) void rowLevels(const LevelModel& m, const LevelRow& row)
{
    const BoxTurns turns = boxTurns(m);
    Block b;
    int from = 0;
    for (; row.columns - from >= blockSize; from += blockSize)
        blockLevels<fused, blockSize>(m, turns, row, from, blockSize, b);
    while (from < row.columns) {
        const int left = row.columns - from;
        if (left > 48)
            blockLevels<fused, 64>(m, turns, row, from, std::min(64, left), b);
        else if (left > 16)
            blockLevels<fused, 32>(m, turns, row, from, std::min(32, left), b);
        else
            blockLevels<fused, 16>(m, turns, row, from, left, b);
        from += left > 48 ? 64 : left > 16 ? 32 : 16;
    }
}

} // namespace

__attribute__((target("avx2,fma"))) void vectorRowLevelsAvx2(const LevelModel& levels, const LevelRow& row)
{
    rowLevels<true>(levels, row);
}

void vectorRowLevelsBaseline(const LevelModel& levels, const LevelRow& row)
{
    rowLevels<false>(levels, row);
}

bool vectorRowLevelsReach(const LevelModel& levels)
{
    // The largest phases a map can ask for: a curved box's, then the straight part's, then a cell's angle.
    const double largest =
        std::max({std::fabs(levels.phiScale * pi / 180), std::fabs(levels.boxScale * pi / 180),
                  std::fabs(levels.height * 180 / levels.lambda * pi / 180), 2.0});
    return largest <= reducibleLimit;
}

bool avx2Available()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

} // namespace spl
