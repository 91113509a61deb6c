#pragma once

#include <cstddef>
#include <cstdint>

// Reads one input as the batch tool's arguments (each ended by a zero byte, as the system hands them over)
// and parses them, aborting when a rule that must hold for every command line is broken. Shared by the
// libFuzzer target and by the replay of the committed corpus.
int fuzzCommandLine(const std::uint8_t* data, std::size_t size);
