#pragma once

#include <cstddef>
#include <cstdint>

// Runs the INI reader, the INI writer and the project loader over one input taken as a file's bytes, and
// aborts when a rule that must hold for every file is broken. Shared by the libFuzzer target and by the
// replay of the committed corpus.
int fuzzProjectFile(const std::uint8_t* data, std::size_t size);
