// The character exporter's seeds: the character readers' own, each with the exporter's option
// byte naming its edition.
#include "tools/fuzz_seeds/FuzzSeeds.h"

FuzzSeedList qv2ModelFuzzSeeds();
FuzzSeedList qv3ActorFuzzSeeds();
FuzzSeedList qv4ModelFuzzSeeds();

FuzzSeedList exportCharacterFuzzSeeds() {
    FuzzSeedList seeds;
    const FuzzSeedWriter editions[] = {qv2ModelFuzzSeeds, qv3ActorFuzzSeeds, qv4ModelFuzzSeeds};
    for (uint8_t e = 0; e < 3; ++e) {
        for (std::vector<uint8_t> seed : editions[e]()) {
            if (seed.empty()) continue;
            seed[0] = static_cast<uint8_t>((seed[0] & 1) | (e << 1));
            seeds.push_back(std::move(seed));
        }
    }
    return seeds;
}
