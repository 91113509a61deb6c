#pragma once

#include <cmath>

// The vector maths library's forms of the functions the box-by-box cells call, as the classic model's vector
// loops declare them: the C library announces them only under -ffast-math, which would also let the
// compiler reorder the sums. Included only by sources built with -fopenmp-simd. A compiler without these
// attributes (clang, for the thread-checking build) calls the scalar functions.
//
// On x86-64 a routine marked FIELD_TARGET_CLONES is built twice, for processors with AVX2 and FMA (whose
// vector sine and cosine are several times faster) and for every other, and the loader picks one for the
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
