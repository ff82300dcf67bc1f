// The libFuzzer side of one target: KORVANEL_FUZZ_ENTRY names its entry.
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzKeepAudioOpen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return KORVANEL_FUZZ_ENTRY(data, size);
}
