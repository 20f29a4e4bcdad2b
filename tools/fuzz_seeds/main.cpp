// qv_fuzz_seeds <root>: writes every fuzz target's seeds into root/<target>/seed_<n>.
#include <cstdio>
#include <string>

#include "tools/fuzz_seeds/FuzzSeeds.h"
#include "tools/writers/ByteWriter.h"

FuzzSeedList tgaFuzzSeeds();
FuzzSeedList qv4ModelFuzzSeeds();
FuzzSeedList qv3ActorFuzzSeeds();
FuzzSeedList qvAnimFuzzSeeds();
FuzzSeedList qv3ArcIndexFuzzSeeds();
FuzzSeedList qv3SceneFuzzSeeds();
FuzzSeedList qv3ArcDirectoryFuzzSeeds();
FuzzSeedList qv2MapFuzzSeeds();
FuzzSeedList qv2TexSectionFuzzSeeds();
FuzzSeedList qv2ModelFuzzSeeds();
FuzzSeedList exportCharacterFuzzSeeds();

namespace {

struct TargetSeeds {
    const char* target;   // the fuzz target's name under fuzz/
    FuzzSeedWriter write;
};

// Each reader's fuzz target adds its seeds here.
const TargetSeeds kTargets[] = {
    {"fuzz_tga", tgaFuzzSeeds},
    {"fuzz_qv4_model", qv4ModelFuzzSeeds},
    {"fuzz_qv3_actor", qv3ActorFuzzSeeds},
    {"fuzz_qv_anim", qvAnimFuzzSeeds},
    {"fuzz_qv3_arc_index", qv3ArcIndexFuzzSeeds},
    {"fuzz_qv3_scene", qv3SceneFuzzSeeds},
    {"fuzz_qv3_arc_directory", qv3ArcDirectoryFuzzSeeds},
    {"fuzz_qv2_map", qv2MapFuzzSeeds},
    {"fuzz_qv2_tex_section", qv2TexSectionFuzzSeeds},
    {"fuzz_qv2_model", qv2ModelFuzzSeeds},
    {"fuzz_export_character", exportCharacterFuzzSeeds},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <root>\n", argv[0]);
        return 2;
    }
    for (const TargetSeeds& target : kTargets) {
        const FuzzSeedList seeds = target.write();
        for (size_t n = 0; n < seeds.size(); ++n) {
            const std::string path = std::string(argv[1]) + "/" + target.target + "/seed_" + std::to_string(n);
            if (!writeFileBytes(path, seeds[n])) {
                std::fprintf(stderr, "qv_fuzz_seeds: could not write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
