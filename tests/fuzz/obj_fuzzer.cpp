// The model loader on fuzzed .obj files (model_fuzz.h says what is checked).
#include "model_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::fuzzModel(data, size, "obj");
}
