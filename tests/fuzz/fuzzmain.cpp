// libFuzzer entry point of one target; CMake names its function in TAVREL_FUZZ_FUNCTION.
#include <cstddef>
#include <cstdint>

int TAVREL_FUZZ_FUNCTION(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return TAVREL_FUZZ_FUNCTION(data, size);
}
