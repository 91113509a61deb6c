#include "field/cell_levels.h"

#include "field/vector_maths.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace field {

namespace {

// Points computed together; their working values stay in the first-level cache for the usual band sizes.
constexpr int lanes = 64;
constexpr int vectors = lanes / vectorLanes;
// Vectors whose sines and cosines are taken together, side by side in the arithmetic units.
constexpr int group = 4;
static_assert(vectors % group == 0);

// The four angles whose sines and cosines each box and point need: the phase at the first frequency and the
// sinc's argument there, then their steps to the next frequency, which one frequency lacks.
enum Angle { Phase, Sinc, PhaseStep, SincStep, angleCount };

// One block of points: its inputs, padded out with copies of its first point, and its working values. Every
// loop runs over the whole block, so that no point is left to a scalar remainder loop: a point gets the same
// bits wherever it sits.
struct alignas(64) Block
{
    double x[lanes];
    double y[lanes];
    // One box's arrival at each point: its distance, the pressure's amplitude over the sinc's argument, the
    // travel time and the sinc's argument at the first frequency.
    double distance[lanes];
    double amplitude[lanes];
    double time[lanes];
    double argument[lanes];
    double angle[angleCount][lanes];
    Doubles sine[angleCount][vectors];
    Doubles cosine[angleCount][vectors];
    // The pressure at each frequency, the boxes so far summed, without the sinc's 1/f (see sincWeight).
    Doubles re[maximumFrequencies][vectors];
    Doubles im[maximumFrequencies][vectors];
    double meanSquare[lanes];
    double bounded[lanes];
    double logarithm[lanes];
    double level[lanes];
};

// Below this the sinc's argument is taken as this: sin(u)/u is then 1 to the last bit, and never 0/0.
constexpr double smallestSincArgument = 1e-9;

// Each point's pressure from one box at every frequency of the band, added to the block's sums. Per box and
// point the four angles (the phase and the sinc's argument at the first frequency, and their steps to the
// next) take one sine and cosine each; the second frequency turns them on by the angle-addition formulas,
// and each frequency after it follows from the two before.
// The sinc's argument is u0 f/f0 at frequency f: the box's amplitude over u0 is the same at every frequency,
// and the f0/f left is common to all boxes, taken once per point in the end.
FIELD_TARGET_CLONES void addBox(const BandTerms& terms, const BandTerms::Box& box, Block& b)
{
    const double sincScale = terms.directivityScale * terms.firstFrequency;
#pragma omp simd
    for (int i = 0; i < lanes; ++i) {
        const double dx = b.x[i] - box.x;
        const double dy = b.y[i] - box.y;
        const double root = std::sqrt(dx * dx + dy * dy);
        const double r = root < nearestDistance ? nearestDistance : root;
        const double inverse = 1 / r;
        const double cosPhi = (box.axisX * dx + box.axisY * dy) * inverse;
        const double cross = box.axisX * dy - box.axisY * dx;
        // The sinc is even: its argument taken positive, so that mirrored points read the same bits.
        const double u = sincScale * std::fabs(cross) * inverse;
        const double argument = u < smallestSincArgument ? smallestSincArgument : u;
        b.distance[i] = r;
        b.time[i] = r * terms.slowness + box.delay;
        b.argument[i] = argument;
        b.amplitude[i] = box.amplitude * 0.5 * (1 + cosPhi) * inverse / argument;
    }
    if (terms.airDecay > 0) {
#pragma omp simd
        for (int i = 0; i < lanes; ++i)
            b.amplitude[i] *= exp(-terms.airDecay * b.distance[i]);
    }
    // The angles' sines and cosines in one pass over the block, whose vectors do not wait on each other.
    const int frequencies = terms.frequencies;
    const int angles = frequencies == 1 ? PhaseStep : angleCount;
    const double phaseScale = 2 * pi * terms.firstFrequency;
    const double phaseStepScale = 2 * pi * terms.frequencyStep;
    const double sincStepRatio = terms.frequencyStep / terms.firstFrequency;
#pragma omp simd
    for (int i = 0; i < lanes; ++i) {
        b.angle[Phase][i] = phaseScale * b.time[i];
        b.angle[PhaseStep][i] = phaseStepScale * b.time[i];
        b.angle[Sinc][i] = b.argument[i];
        b.angle[SincStep][i] = sincStepRatio * b.argument[i];
    }
    for (int k = 0; k < angles; ++k)
        for (int v = 0; v < vectors; v += group) {
            Doubles angle[group];
            for (int g = 0; g < group; ++g)
                angle[g] = loadDoubles(b.angle[k] + (v + g) * vectorLanes);
            sinesAndCosines(angle, b.sine[k] + v, b.cosine[k] + v);
        }
    for (int v = 0; v < vectors; ++v) {
        const Doubles amplitude = loadDoubles(b.amplitude + v * vectorLanes);
        // The sinc's sine and the phase's cosine and sine at the first frequency, then at the next.
        Doubles sinc = b.sine[Sinc][v];
        Doubles cosine = b.cosine[Phase][v];
        Doubles sine = b.sine[Phase][v];
        Doubles a = amplitude * sinc;
        b.re[0][v] += a * cosine;
        b.im[0][v] -= a * sine;
        if (frequencies == 1)
            continue;
        const Doubles phaseCos = b.cosine[PhaseStep][v];
        const Doubles phaseSin = b.sine[PhaseStep][v];
        const Doubles sincCos = b.cosine[SincStep][v];
        Doubles nextSinc = sinc * sincCos + b.cosine[Sinc][v] * b.sine[SincStep][v];
        Doubles nextCosine = cosine * phaseCos - sine * phaseSin;
        Doubles nextSine = sine * phaseCos + cosine * phaseSin;
        // Each one on from the two before, x(m + 1) = 2 cos(step) x(m) - x(m - 1): one multiply-add where
        // the turn takes four, its rounding growing no faster than the turn's with the frequencies.
        const Doubles twiceSincCos = splat(2) * sincCos;
        const Doubles twicePhaseCos = splat(2) * phaseCos;
        for (int m = 1;; ++m) {
            a = amplitude * nextSinc;
            b.re[m][v] += a * nextCosine;
            b.im[m][v] -= a * nextSine;
            if (m + 1 == frequencies)
                break;
            const Doubles sinc2 = twiceSincCos * nextSinc - sinc;
            const Doubles cosine2 = twicePhaseCos * nextCosine - cosine;
            const Doubles sine2 = twicePhaseCos * nextSine - sine;
            sinc = nextSinc;
            cosine = nextCosine;
            sine = nextSine;
            nextSinc = sinc2;
            nextCosine = cosine2;
            nextSine = sine2;
        }
    }
}

// The sinc's 1/u at frequency f is 1/(u0 f/f0): the f0/f that each box's amplitude over u0 leaves out.
double sincWeight(const BandTerms& terms, int m)
{
    return terms.firstFrequency / (terms.firstFrequency + m * terms.frequencyStep);
}

FIELD_TARGET_CLONES void blockLevels(const BandTerms& terms, Block& b)
{
    const int frequencies = terms.frequencies;
    for (int m = 0; m < frequencies; ++m)
        for (int v = 0; v < vectors; ++v) {
            b.re[m][v] = Doubles{};
            b.im[m][v] = Doubles{};
        }
    for (const BandTerms::Box& box : terms.boxes)
        addBox(terms, box, b);
    const double share = 1.0 / frequencies;
    for (int v = 0; v < vectors; ++v) {
        Doubles sum{};
        for (int m = 0; m < frequencies; ++m) {
            const double weight = sincWeight(terms, m);
            sum += splat(weight * weight) * (b.re[m][v] * b.re[m][v] + b.im[m][v] * b.im[m][v]);
        }
        storeDoubles(b.meanSquare + v * vectorLanes, sum * splat(share));
    }
#pragma omp simd
    for (int i = 0; i < lanes; ++i)
        b.bounded[i] = b.meanSquare[i] < cancelledMeanSquare ? cancelledMeanSquare : b.meanSquare[i];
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
