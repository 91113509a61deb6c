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
// registers hold four doubles, and whose vector functions are several times faster) and for every other, and
// the loader picks one for the whole process: every point then takes the same instructions on every thread.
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

// The sine and cosine of count x 4 angles (radians) in plain arithmetic, which the compiler keeps in vector
// registers: the angle less the nearest multiple n of pi in three parts (the first two products with n exact
// while |n| < 2^21, some 6 million radians; pi to 1e-30), then odd and even polynomials to the 11th and 12th
// powers, whose errors are below 1.1e-10 and 1.2e-11 on [-pi/2, pi/2] (a level's 0.001 dB asks 1e-7 of a
// term even 60 dB down), and an odd n turns both over. Odd and even to the last bit: sin(-x) = -sin(x).
// Half turns rather than quarter turns leave no sine and cosine to swap, which costs less than the two
// terms more.
//
// Each step is taken for every vector of the group before the next: one vector's steps wait on each other,
// a multiply-add's latency each, while the group's are independent and fill the arithmetic units. Every
// lane takes the same operations in any group.
template <int count>
FIELD_INLINE void sinesAndCosines(const Doubles (&x)[count], Doubles* sine, Doubles* cosine)
{
    // pi in three parts, the first two of 31 and 32 significant bits, so that n times either is exact.
    constexpr double pi1 = 3.14159265346825122833e+00;
    constexpr double pi2 = 1.21542010126079319532e-10;
    constexpr double pi3 = 4.04453249742233291160e-21;
    // Added and taken off again, it rounds to the nearest integer, which it leaves in the low bits.
    constexpr double shifter = 0x1.8p52;
    // The odd and even polynomials' coefficients, nested from the highest: fitted over [-pi/2, pi/2] to the
    // Chebyshev polynomials, close to the best a polynomial of these powers can do.
    constexpr double odd[] = {2.4080190432969638e-08, -2.75364635625748e-06, 0.00019841086561478801,
                              -0.0083333327687535787, 0.16666666663881236};
    constexpr double even[] = {2.0180877398697293e-09, -2.7542375393943055e-07, 2.4801455929698311e-05,
                               -0.0013888888484144301, 0.041666666664669748};
    Doubles shifted[count];
    Doubles r[count];
    Doubles z[count];
    Doubles s[count];
    Doubles c[count];
#pragma GCC unroll 8
    for (int k = 0; k < count; ++k) {
        shifted[k] = x[k] * splat(1 / 3.14159265358979323846) + splat(shifter);
        const Doubles n = shifted[k] - splat(shifter);
        r[k] = ((x[k] - n * splat(pi1)) - n * splat(pi2)) - n * splat(pi3);
        z[k] = r[k] * r[k];
        s[k] = splat(odd[0]);
        c[k] = splat(even[0]);
    }
    constexpr std::size_t terms = sizeof odd / sizeof odd[0];
#pragma GCC unroll 8
    for (std::size_t t = 1; t < terms; ++t)
#pragma GCC unroll 8
        for (int k = 0; k < count; ++k) {
            s[k] = s[k] * z[k] + splat(odd[t]);
            c[k] = c[k] * z[k] + splat(even[t]);
        }
    // n's last bit (two's complement keeps it for a negative n) moved to the sign.
    Bits one;
    for (int l = 0; l < vectorLanes; ++l)
        one[l] = 1;
#pragma GCC unroll 8
    for (int k = 0; k < count; ++k) {
        const Doubles odd = r[k] - r[k] * z[k] * s[k];
        const Doubles even = splat(1.0) - splat(0.5) * z[k] + z[k] * z[k] * c[k];
        const Bits sign = (sameBits<Bits>(shifted[k]) & one) << 63;
        sine[k] = sameBits<Doubles>(sameBits<Bits>(odd) ^ sign);
        cosine[k] = sameBits<Doubles>(sameBits<Bits>(even) ^ sign);
    }
}

} // namespace field
