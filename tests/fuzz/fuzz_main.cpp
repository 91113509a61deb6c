#include "fuzz_box_file.h"
#include "fuzz_command_line.h"
#include "fuzz_project_file.h"

// FUZZ_ENTRY names the target's entry; each target is this file built with its own.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FUZZ_ENTRY(data, size);
}
