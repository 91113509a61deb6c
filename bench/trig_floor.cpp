#include "trig_floor.h"

#include "spl/parallel_rows.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cmath>

// As the cells once took them: the vector maths library's forms, which the C library announces only under
// -ffast-math.
#if __has_attribute(simd)
extern "C" {
double sin(double) noexcept __attribute__((simd("notinbranch")));
}
#endif

namespace {

constexpr int blockSize = 128;

__attribute__((target("avx2,fma"), noinline)) void sinesAvx2(const double* in, double* out)
{
#pragma omp simd
    for (int i = 0; i < blockSize; ++i)
        out[i] = std::sin(in[i]);
}

__attribute__((noinline)) void sinesBaseline(const double* in, double* out)
{
#pragma omp simd
    for (int i = 0; i < blockSize; ++i)
        out[i] = std::sin(in[i]);
}

bool avx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

} // namespace

int trigValuesPerCell(const spl::CalculatorState& state)
{
    const bool curved = state.tipusarray == 3 || state.tipusarray == 4;
    return curved ? 4 + 3 * state.caixescorbes : 3;
}

double trigFloorMs(const spl::CalculatorState& state, QThreadPool* rowThreads)
{
    // Phases up to those of the curved sum at the map's band (a curved part's radius over the wavelength).
    const double lambda = static_cast<double>(state.velso) / state.frequencia;
    const double largest = std::max(2.0, 2 * M_PI * std::max(1.0f, state.radi) / lambda);
    std::array<double, blockSize> arguments{};
    for (int i = 0; i < blockSize; ++i)
        arguments[static_cast<std::size_t>(i)] = largest * (i + 0.5) / blockSize;
    const long long valuesPerRow = static_cast<long long>(state.numcolumnes) * trigValuesPerCell(state);
    const bool wide = avx2();
    std::array<double, blockSize> sink{};
    QElapsedTimer timer;
    timer.start();
    spl::forEachRow(state.numfiles, rowThreads, [&](int) {
        std::array<double, blockSize> out{};
        for (long long done = 0; done < valuesPerRow; done += blockSize) {
            if (wide)
                sinesAvx2(arguments.data(), out.data());
            else
                sinesBaseline(arguments.data(), out.data());
        }
        // Read, so that the calls are not taken away.
        if (out[0] > 2)
            sink[0] = out[0];
    });
    const double ms = timer.nsecsElapsed() / 1e6;
    return sink[0] > 2 ? -1 : ms;
}
