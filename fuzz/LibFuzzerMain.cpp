// The libFuzzer side of one target: the program fuzz_<name> is this file, the shared support
// and the target's own source, built with FOLIVO_FUZZ_TARGET_NAME set to <name>.

#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace {

const folivo::fuzz::FuzzTarget* g_target = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    folivo::fuzz::initialise(*argc, *argv);
    g_target = folivo::fuzz::findTarget(FOLIVO_FUZZ_TARGET_NAME);
    if (!g_target) {
        std::fprintf(stderr, "folivo fuzz: no target named %s\n", FOLIVO_FUZZ_TARGET_NAME);
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > g_target->maxInputSize)
        return -1; // not worth keeping in the corpus
    g_target->run(data, size);
    folivo::fuzz::finishRun();
    return 0;
}
