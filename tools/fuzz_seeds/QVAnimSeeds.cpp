#include "tools/fuzz_seeds/FuzzSeeds.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QVAnimWriter.h"

namespace {

// The joint count, the parent bytes, then the frames.
std::vector<uint8_t> seed(const std::vector<uint8_t>& parents, const std::vector<uint32_t>& codes, int frames) {
    ByteWriter bytes;
    bytes.u8(static_cast<uint8_t>(parents.size()));
    bytes.bytes(parents);
    bytes.bytes(qvAnimFramesBytes(qvSwingFrames(parents, frames, 0.6f, codes), parents));
    return bytes.data();
}

} // namespace

FuzzSeedList qvAnimFuzzSeeds() {
    return {
        seed(qv3FigureParents(), qv3FigureCodes(), 3),
        seed({0xFF, 0, 1, 2}, {1}, 2),
        seed({0xFF, 0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {1, 3, 0, 5}, 2),
    };
}
