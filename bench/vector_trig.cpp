/*
 * Fills two arrays with each angle's sine and cosine in one loop marked for vectorising.
 */
#include "vector_trig.h"

#include "field/vector_maths.h"

#include <cmath>

FIELD_TARGET_CLONES void vectorSinesAndCosines(const double* angle, double* sine, double* cosine, int count)
{
#pragma omp simd
    for (int i = 0; i < count; ++i) {
        sine[i] = sin(angle[i]);
        cosine[i] = cos(angle[i]);
    }
}
