#include "field/cell_levels.h"

#include "field/vector_maths.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace field {

namespace {

// Points computed together; their working values stay in the first-level cache for the usual band sizes.
constexpr int lanes = 64;

// The four angles whose sines and cosines each box and point need: the phase at the first frequency and the
// directivity's sinc argument there, then their steps to the next frequency, which one frequency lacks.
enum Angle { Phase, Sinc, PhaseStep, SincStep, angleCount };

// One block of points: its inputs, padded out with copies of its first point, and its working values. Every
// loop runs over the whole block, so that no point is left to a scalar remainder loop: a point gets the same
// bits wherever it sits. Each loop either calls the vector functions or selects, never both: the compiler
// does not vectorise a loop that mixes them.
struct alignas(64) Block
{
    double x[lanes];
    double y[lanes];
    double distance[lanes];
    double amplitude[lanes];
    double angle[angleCount * lanes]; // lanes of Phase, then of Sinc, ...
    double sine[angleCount * lanes];
    double cosine[angleCount * lanes];
    double re[maximumFrequencies][lanes];
    double im[maximumFrequencies][lanes];
    double meanSquare[lanes];
    double bounded[lanes];
    double logarithm[lanes];
    double level[lanes];
};

// Below this the sinc's argument is taken as 0, where sin(u)/u is 1 to the last bit.
constexpr double smallestSincArgument = 1e-9;

FIELD_TARGET_CLONES void blockLevels(const BandTerms& terms, Block& b)
{
    const int frequencies = terms.frequencies;
    for (int m = 0; m < frequencies; ++m)
        for (int i = 0; i < lanes; ++i) {
            b.re[m][i] = 0;
            b.im[m][i] = 0;
        }
    const double phaseScale = 2 * pi * terms.firstFrequency;
    const double phaseStepScale = 2 * pi * terms.frequencyStep;
    const double sincScale = terms.directivityScale * terms.firstFrequency;
    const double sincStepScale = terms.directivityScale * terms.frequencyStep;
    for (const BandTerms::Box& box : terms.boxes) {
#pragma omp simd
        for (int i = 0; i < lanes; ++i) {
            const double dx = b.x[i] - box.x;
            const double dy = b.y[i] - box.y;
            const double root = std::sqrt(dx * dx + dy * dy);
            const double r = root < nearestDistance ? nearestDistance : root;
            const double inverse = 1 / r;
            const double cosPhi = (box.axisX * dx + box.axisY * dy) * inverse;
            const double sinPhi = (box.axisX * dy - box.axisY * dx) * inverse;
            const double time = r * terms.slowness + box.delay;
            b.distance[i] = r;
            b.amplitude[i] = box.amplitude * 0.5 * (1 + cosPhi) * inverse;
            b.angle[Phase * lanes + i] = phaseScale * time;
            b.angle[PhaseStep * lanes + i] = phaseStepScale * time;
            b.angle[Sinc * lanes + i] = sincScale * sinPhi;
            b.angle[SincStep * lanes + i] = sincStepScale * sinPhi;
        }
        if (terms.airDecay > 0) {
#pragma omp simd
            for (int i = 0; i < lanes; ++i)
                b.amplitude[i] *= exp(-terms.airDecay * b.distance[i]);
        }
        // The steps only where there is a next frequency. Constant counts, so that no lane is left to a
        // scalar loop or peeled off before the vector loop. Through plain pointers: on the block's own
        // arrays the compiler fuses each sine and cosine into one scalar call instead.
        const double* __restrict angle = b.angle;
        double* __restrict sine = b.sine;
        double* __restrict cosine = b.cosine;
        if (frequencies == 1) {
#pragma omp simd
            for (int i = 0; i < PhaseStep * lanes; ++i) {
                sine[i] = sin(angle[i]);
                cosine[i] = cos(angle[i]);
            }
        } else {
#pragma omp simd
            for (int i = 0; i < angleCount * lanes; ++i) {
                sine[i] = sin(angle[i]);
                cosine[i] = cos(angle[i]);
            }
        }
        for (int m = 0; m < frequencies; ++m) {
#pragma omp simd
            for (int i = 0; i < lanes; ++i) {
                const double u = b.angle[Sinc * lanes + i] + m * b.angle[SincStep * lanes + i];
                const double sinc = std::fabs(u) < smallestSincArgument ? 1 : b.sine[Sinc * lanes + i] / u;
                const double a = b.amplitude[i] * sinc;
                b.re[m][i] += a * b.cosine[Phase * lanes + i];
                b.im[m][i] -= a * b.sine[Phase * lanes + i];
                // The next frequency's phase and sinc numerator, by the angle-addition formulas. For a
                // single frequency the steps are not computed and this last turn is never read.
                const double phaseCos = b.cosine[Phase * lanes + i] * b.cosine[PhaseStep * lanes + i] -
                                        b.sine[Phase * lanes + i] * b.sine[PhaseStep * lanes + i];
                const double phaseSin = b.sine[Phase * lanes + i] * b.cosine[PhaseStep * lanes + i] +
                                        b.cosine[Phase * lanes + i] * b.sine[PhaseStep * lanes + i];
                const double sincCos = b.cosine[Sinc * lanes + i] * b.cosine[SincStep * lanes + i] -
                                       b.sine[Sinc * lanes + i] * b.sine[SincStep * lanes + i];
                const double sincSin = b.sine[Sinc * lanes + i] * b.cosine[SincStep * lanes + i] +
                                       b.cosine[Sinc * lanes + i] * b.sine[SincStep * lanes + i];
                b.cosine[Phase * lanes + i] = phaseCos;
                b.sine[Phase * lanes + i] = phaseSin;
                b.cosine[Sinc * lanes + i] = sincCos;
                b.sine[Sinc * lanes + i] = sincSin;
            }
        }
    }
    for (int i = 0; i < lanes; ++i)
        b.meanSquare[i] = 0;
    for (int m = 0; m < frequencies; ++m)
        for (int i = 0; i < lanes; ++i)
            b.meanSquare[i] += b.re[m][i] * b.re[m][i] + b.im[m][i] * b.im[m][i];
    const double share = 1.0 / frequencies;
#pragma omp simd
    for (int i = 0; i < lanes; ++i) {
        b.meanSquare[i] *= share;
        b.bounded[i] = b.meanSquare[i] < cancelledMeanSquare ? cancelledMeanSquare : b.meanSquare[i];
    }
#pragma omp simd
    for (int i = 0; i < lanes; ++i)
        b.logarithm[i] = log(b.bounded[i]);
    const double decibels = 10 / std::log(10.0);
#pragma omp simd
    for (int i = 0; i < lanes; ++i)
        b.level[i] = b.meanSquare[i] < cancelledMeanSquare ? lowestLevel : decibels * b.logarithm[i];
}

} // namespace

void cellLevels(const BandTerms& terms, const double* x, const double* y, double* level, std::size_t count)
{
    if (count == 0)
        return;
    const auto block = std::make_unique<Block>();
    for (std::size_t start = 0; start < count; start += lanes) {
        const std::size_t filled = std::min<std::size_t>(lanes, count - start);
        for (std::size_t i = 0; i < lanes; ++i) {
            const std::size_t from = start + (i < filled ? i : 0);
            block->x[i] = x[from];
            block->y[i] = y[from];
        }
        blockLevels(terms, *block);
        std::copy(block->level, block->level + filled, level + start);
    }
}

} // namespace field
