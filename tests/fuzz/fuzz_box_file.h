#pragma once

#include <cstddef>
#include <cstdint>

// Runs the box-type reader over one input taken as a box file's bytes, and aborts when a rule that must hold
// for every file is broken. Shared by the libFuzzer target and by the replay of the committed corpus.
int fuzzBoxFile(const std::uint8_t* data, std::size_t size);
