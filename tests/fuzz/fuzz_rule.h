#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the run at a broken rule, naming it: the fuzzer keeps the input that broke it, the replay fails.
inline void require(bool holds, const char* rule)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", rule);
        std::abort();
    }
}
