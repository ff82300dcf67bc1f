// The libFuzzer side of one target: KORVANEL_FUZZ_ENTRY names its entry.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return KORVANEL_FUZZ_ENTRY(data, size);
}
