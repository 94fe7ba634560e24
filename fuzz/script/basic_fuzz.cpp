// Fuzz target: paxBasic source text.
#include "ScriptFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzScript("paxBasic", data, size);
}
