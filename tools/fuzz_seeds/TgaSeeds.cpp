#include "tools/fuzz_seeds/FuzzSeeds.h"
#include "tools/writers/TgaWriter.h"

FuzzSeedList tgaFuzzSeeds() {
    return {
        tgaFileBytes(4, 3, 32, false, false),
        tgaFileBytes(4, 3, 24, true, false),
        tgaFileBytes(2, 2, 32, true, true),
    };
}
