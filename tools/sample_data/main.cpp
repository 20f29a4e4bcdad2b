// qv_sample_data <root>: writes the sample data tree under root, one folder per edition.
#include <cstdio>
#include <string>

#include "tools/sample_data/SampleTree.h"
#include "tools/writers/ByteWriter.h"

bool writeQV2Samples(const std::string& editionDir);
bool writeQV3SceneSamples(const std::string& editionDir);
bool writeQV3ActorSamples(const std::string& editionDir);
bool writeQV4Samples(const std::string& editionDir);
bool writeQV2ModelSamples(const std::string& editionDir);

namespace {

struct EditionSamples {
    const char* folder;
    SampleWriter write;
};

// Each edition adds its writers here; several may write into one folder.
const EditionSamples kEditions[] = {
    {"qv2", writeQV2Samples},
    {"qv2", writeQV2ModelSamples},
    {"qv3", writeQV3SceneSamples},
    {"qv3", writeQV3ActorSamples},
    {"qv4", writeQV4Samples},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <root>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    for (const EditionSamples& edition : kEditions) {
        const std::string dir = root + "/" + edition.folder + "/";
        if (!makeDirectories(dir) || (edition.write && !edition.write(dir))) {
            std::fprintf(stderr, "qv_sample_data: could not write %s\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}
