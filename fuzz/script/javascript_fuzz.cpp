// Fuzz target: paxJavaScript source text.
#include "ScriptFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzScript("paxJavaScript", data, size);
}
