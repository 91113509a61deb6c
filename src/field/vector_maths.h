#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// The vector maths library's forms of the functions the box-by-box cells call, as the classic model's vector
// loops declare them: the C library announces them only under -ffast-math, which would also let the
// compiler reorder the sums. Included only by sources built with -fopenmp-simd. A compiler without these
// attributes (clang, for the thread-checking build) calls the scalar functions.
//
// On x86-64 a routine marked FIELD_TARGET_CLONES is built twice, for processors with AVX2 and FMA (whose
// registers hold four doubles, and whose vector functions are several times faster) and for every other, and the loader picks one for the
// whole process: every point then takes the same instructions on every thread.
#if defined(__GNUC__) && !defined(__clang__) && __has_attribute(simd)
extern "C" {
double sin(double) noexcept __attribute__((simd("notinbranch")));
double cos(double) noexcept __attribute__((simd("notinbranch")));
double exp(double) noexcept __attribute__((simd("notinbranch")));
double log(double) noexcept __attribute__((simd("notinbranch")));
}
#if defined(__x86_64__)
#define FIELD_TARGET_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
#endif
#ifndef FIELD_TARGET_CLONES
#define FIELD_TARGET_CLONES
#endif

// The vector helpers below are inlined into their callers; no vector crosses a call, so the ABI of passing
// one without AVX, of which GCC and clang warn, never applies.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace field {

// Four doubles worked on together, as one AVX register holds them (two SSE registers elsewhere): the
// compiler's own vector type, so that each lane takes exactly the instructions of the others.
constexpr int vectorLanes = 4;
using Doubles = double __attribute__((vector_size(vectorLanes * sizeof(double))));
using Bits = std::uint64_t __attribute__((vector_size(vectorLanes * sizeof(double))));

#define FIELD_INLINE inline __attribute__((always_inline))

FIELD_INLINE Doubles splat(double value)
{
    Doubles v;
    for (int k = 0; k < vectorLanes; ++k)
        v[k] = value;
    return v;
}

FIELD_INLINE Doubles loadDoubles(const double* from)
{
    Doubles v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

FIELD_INLINE void storeDoubles(double* to, Doubles v)
{
    std::memcpy(to, &v, sizeof v);
}

// The same 256 bits read as the other type.
template <typename To, typename From> FIELD_INLINE To sameBits(From from)
{
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

struct SinesAndCosines
{
    Doubles sine;
    Doubles cosine;
};

// The sine and cosine of four angles (radians) in plain arithmetic, which the compiler keeps in vector
// registers: the angle less the nearest multiple n of pi/2 in three parts (the first two products with n
// exact while |n| < 2^21, some 3 million radians; pi/2 to 1e-31), then the Taylor series to the 13th
// and 14th powers, whose first omitted terms are below 3e-14 and 2e-15 on [-pi/4, pi/4] (a level's
// 0.001 dB asks 1e-7 of a term even 60 dB down), and n's last two bits choose which of them, and which
// sign, each quadrant takes. Odd and even to the last bit: sin(-x) = -sin(x).
FIELD_INLINE SinesAndCosines sinesAndCosines(Doubles x)
{
    // pi/2 in three parts, the first two of 31 and 32 significant bits, so that n times either is exact.
    constexpr double halfPi1 = 1.57079632673412561417e+00;
    constexpr double halfPi2 = 6.07710050630396597660e-11;
    constexpr double halfPi3 = 2.02226624871116645580e-21;
    // Added and taken off again, it rounds to the nearest integer, which it leaves in the low bits.
    constexpr double shifter = 0x1.8p52;
    const Doubles shifted = x * splat(2 / 3.14159265358979323846) + splat(shifter);
    const Doubles n = shifted - splat(shifter);
    const Doubles r = ((x - n * splat(halfPi1)) - n * splat(halfPi2)) - n * splat(halfPi3);
    const Doubles z = r * r;
    // 1/k! for the odd and even powers, nested from the highest.
    Doubles s = splat(1.0 / 6227020800);
    s = s * z + splat(-1.0 / 39916800);
    s = s * z + splat(1.0 / 362880);
    s = s * z + splat(-1.0 / 5040);
    s = s * z + splat(1.0 / 120);
    s = s * z + splat(-1.0 / 6);
    s = r + r * z * s;
    Doubles c = splat(-1.0 / 87178291200);
    c = c * z + splat(1.0 / 479001600);
    c = c * z + splat(-1.0 / 3628800);
    c = c * z + splat(1.0 / 40320);
    c = c * z + splat(-1.0 / 720);
    c = c * z + splat(1.0 / 24);
    c = splat(1.0) - splat(0.5) * z + z * z * c;
    // n mod 4 (two's complement keeps it for a negative n): an odd quadrant swaps sine and cosine, the
    // third and fourth turn the sine over, the second and third the cosine.
    Bits one;
    for (int k = 0; k < vectorLanes; ++k)
        one[k] = 1;
    const Bits two = one + one;
    const Bits quadrant = sameBits<Bits>(shifted);
    const Bits swap = Bits{} - (quadrant & one);
    const Bits sBits = sameBits<Bits>(s);
    const Bits cBits = sameBits<Bits>(c);
    const Bits sine = ((cBits & swap) | (sBits & ~swap)) ^ ((quadrant & two) << 62);
    const Bits cosine = ((sBits & swap) | (cBits & ~swap)) ^ (((quadrant + one) & two) << 62);
    return {sameBits<Doubles>(sine), sameBits<Doubles>(cosine)};
}

} // namespace field
