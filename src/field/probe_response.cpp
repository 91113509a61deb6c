/*
 * Works out what each probe hears: the levels at the single frequencies, each box's arrival and
 * the band levels. Values that depend on frequency but not on the point are prepared once in
 * FrequencyTerms and only read by the work items; levelsAt then sums the boxes for one point in
 * its own Working, applies the response correction and converts to decibels. Arrivals and band
 * levels instead go through bandInput to the per-cell routine.
 */
#include "field/probe_response.h"

#include "field/cell_levels.h"
#include "field/hang_input.h"
#include "field/vector_maths.h"
#include "model/parallel_rows.h"

#include <algorithm>
#include <cmath>

namespace field {

namespace {

// Below this the sinc's argument is taken as 0, where sin(u)/u is 1 to the last bit.
constexpr double smallestSincArgument = 1e-9;

// The terms of every frequency that do not depend on the point, worked out once.
struct FrequencyTerms
{
    std::vector<double> phaseScale;   // radians per second of travel: 2 pi f
    std::vector<double> sincScale;    // radians per unit of the sine off axis: pi f h / c
    std::vector<double> airDecay;     // nepers per metre
    std::vector<double> responseGain; // the response correction as a factor on the mean square
    bool air = false;
};

FrequencyTerms frequencyTerms(const ProbeInput& input, const std::vector<double>& frequencies)
{
    const double c = speedOfSound(input.field.band);
    FrequencyTerms terms;
    terms.air = input.field.band.air;
    for (const double f : frequencies) {
        terms.phaseScale.push_back(2 * pi * f);
        terms.sincScale.push_back(pi * f * input.field.radiatingHeight / c);
        // Turns decibels per metre into an exponent for exp: 20 dB becomes about 2.303, and
        // exp(-2.303) is 0.1.
        terms.airDecay.push_back(attenuationOf(input.field.band, f) * std::log(10.0) / 20);
        // Divided by 10, not 20, because it multiplies a squared pressure: 6 dB is a factor of
        // about 3.98.
        terms.responseGain.push_back(std::pow(10.0, responseAt(input.type, f) / 10));
    }
    return terms;
}

// The working values of one point's frequencies.
struct Working
{
    explicit Working(std::size_t n)
        : phase(n)
        , sinc(n)
        , sine(n)
        , cosine(n)
        , sincSine(n)
        , decay(n)
        , re(n)
        , im(n)
    {
    }
    // re and im gather the sum over the boxes, while the others are overwritten for each box.
    std::vector<double> phase, sinc, sine, cosine, sincSine, decay, re, im;
};

// For each box, first computes what the frequencies share, then runs short loops over plain
// arrays, which suits vector instructions. The response correction is left to levelsAt.
FIELD_TARGET_CLONES void sumBoxes(const ProbeInput& input, const FrequencyTerms& terms, ProbePoint point,
                                  Working& w)
{
    const int n = static_cast<int>(terms.phaseScale.size());
    const double slowness = 1 / speedOfSound(input.field.band);
    std::fill(w.re.begin(), w.re.end(), 0.0);
    std::fill(w.im.begin(), w.im.end(), 0.0);
    for (const Source& source : input.field.sources) {
        const double dx = point.x - source.x;
        const double dy = point.y - source.y;
        const double r = std::max(std::sqrt(dx * dx + dy * dy), nearestDistance);
        const double axisX = std::cos(source.inclination);
        const double axisY = -std::sin(source.inclination);
        const double cosPhi = (axisX * dx + axisY * dy) / r;
        const double sinPhi = (axisX * dy - axisY * dx) / r;
        const double level = std::pow(10.0, (input.field.levelAt1m + source.gain) / 20);
        // Joins the factors that are the same at each frequency: signed amplitude, front factor
        // and 1/r. At 2 m straight ahead, an amplitude of 10 gives 10 x 0.5 x 2 / 2 = 5.
        const double base = (source.polarity < 0 ? -level : level) * 0.5 * (1 + cosPhi) / r;
        const double time = r * slowness + source.delay;
        // __restrict promises the compiler that the arrays written here overlap no other, which
        // holds while each is its own vector.
        const double* __restrict phaseScale = terms.phaseScale.data();
        const double* __restrict sincScale = terms.sincScale.data();
        double* __restrict phase = w.phase.data();
        double* __restrict sinc = w.sinc.data();
        double* __restrict sine = w.sine.data();
        double* __restrict cosine = w.cosine.data();
        double* __restrict sincSine = w.sincSine.data();
#pragma omp simd
        for (int i = 0; i < n; ++i) {
            phase[i] = phaseScale[i] * time;
            sinc[i] = sincScale[i] * sinPhi;
        }
#pragma omp simd
        for (int i = 0; i < n; ++i) {
            sine[i] = sin(phase[i]);
            cosine[i] = cos(phase[i]);
            sincSine[i] = sin(sinc[i]);
        }
        double* __restrict decay = w.decay.data();
        if (terms.air) {
            const double* __restrict airDecay = terms.airDecay.data();
#pragma omp simd
            for (int i = 0; i < n; ++i)
                decay[i] = exp(-airDecay[i] * r);
        } else {
            // Filled with 1 so that the summing loop needs no case for air being off.
            std::fill(w.decay.begin(), w.decay.end(), 1.0);
        }
        double* __restrict re = w.re.data();
        double* __restrict im = w.im.data();
#pragma omp simd
        for (int i = 0; i < n; ++i) {
            const double u = sinc[i];
            // On a box's axis u is 0 and the quotient would be 0/0.
            const double directivity = std::fabs(u) < smallestSincArgument ? 1 : sincSine[i] / u;
            const double a = base * directivity * decay[i];
            re[i] += a * cosine[i];
            // Subtracted because the pressure carries the factor exp(-i phase): a later arrival
            // lags.
            im[i] -= a * sine[i];
        }
    }
}

std::vector<double> levelsAt(const ProbeInput& input, const FrequencyTerms& terms, ProbePoint point)
{
    Working w(terms.phaseScale.size());
    sumBoxes(input, terms, point, w);
    std::vector<double> levels(w.re.size());
    // The boxes share one type, so its correction can multiply the finished sum instead of each
    // box's term.
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = levelOf((w.re[i] * w.re[i] + w.im[i] * w.im[i]) * terms.responseGain[i]);
    return levels;
}

} // namespace

double responseFrequency(int i)
{
    // i = 80 gives 200 Hz and i = 240 gives 20000 Hz.
    return 20 * std::pow(10.0, i / 80.0);
}

std::optional<int> boxTooNear(const std::vector<Source>& sources, double x, double y)
{
    // The comparison is strict, so a point exactly at the limit passes.
    for (std::size_t k = 0; k < sources.size(); ++k)
        if (std::hypot(x - sources[k].x, y - sources[k].y) < nearestProbeDistance)
            return static_cast<int>(k) + 1;
    return std::nullopt;
}

std::vector<double> singleFrequencyLevels(const ProbeInput& input, ProbePoint point,
                                          const std::vector<double>& frequencies)
{
    return levelsAt(input, frequencyTerms(input, frequencies), point);
}

ProbeInput probeInputOf(const model::Design& design, double centre)
{
    return probeInputOf(design, model::hangGeometryOf(design), centre);
}

ProbeInput probeInputOf(const model::Design& design, const model::HangGeometry& hang, double centre)
{
    return {fieldInputOf(design, hang, bandOptionsOf(design.options, centre)), design.box};
}

FieldInput bandInput(const ProbeInput& input, double centre)
{
    // Centre and response are set together on the copy: changing one alone would pair a band with
    // another band's correction.
    FieldInput band = input.field;
    band.band.centre = centre;
    band.response = responseAt(input.type, centre);
    return band;
}

std::vector<ProbeResponse> probeResponses(const ProbeInput& input, const std::vector<ProbePoint>& points,
                                          QThreadPool* threads)
{
    std::vector<double> frequencies;
    for (int i = 0; i < responseFrequencyCount; ++i)
        frequencies.push_back(responseFrequency(i));
    const FrequencyTerms terms = frequencyTerms(input, frequencies);
    std::vector<double> xs;
    std::vector<double> ys;
    for (const ProbePoint& point : points) {
        xs.push_back(point.x);
        ys.push_back(point.y);
    }
    // Sized before the work starts, so items can write in place without the vector moving.
    std::vector<ProbeResponse> responses(points.size());
    const int probes = static_cast<int>(points.size());
    // The probes' single frequencies and arrivals, then each band for every probe at once: each item writes
    // only its own figures.
    model::forEachRow(probes + probeBandCount, threads, [&](int item) {
        // Items count from 1: with 3 probes, items 1 to 3 are probes and item 4 is band 0.
        if (item <= probes) {
            const std::size_t p = static_cast<std::size_t>(item - 1);
            const std::vector<double> levels = levelsAt(input, terms, points[p]);
            std::copy(levels.begin(), levels.end(), responses[p].single.begin());
            responses[p].arrivals =
                arrivalsAt(bandInput(input, input.field.band.centre), points[p].x, points[p].y);
            // Compared by time, not distance, since a delay can make the nearest box arrive last.
            const auto [first, last] =
                std::minmax_element(responses[p].arrivals.begin(), responses[p].arrivals.end(),
                                    [](const Arrival& a, const Arrival& b) { return a.time < b.time; });
            // With no arrivals both iterators are the end and must not be read.
            responses[p].spread = responses[p].arrivals.empty() ? 0 : last->time - first->time;
            return;
        }
        const int b = item - probes - 1;
        std::vector<double> levels(points.size());
        // One call covers this band at every point, so its terms are built once per band.
        cellLevels(bandTerms(bandInput(input, model::thirdOctaveBandsHz[static_cast<std::size_t>(b)])),
                   xs.data(), ys.data(), levels.data(), points.size());
        for (std::size_t p = 0; p < points.size(); ++p)
            responses[p].bands[static_cast<std::size_t>(b)] = levels[p];
    });
    return responses;
}

} // namespace field
