#pragma once

// The vector maths library's sine and cosine of count angles (radians; count a multiple of 4), built as the
// box-by-box cells are, so that a benchmark can set their cost beside this machine's own.
void vectorSinesAndCosines(const double* angle, double* sine, double* cosine, int count);
