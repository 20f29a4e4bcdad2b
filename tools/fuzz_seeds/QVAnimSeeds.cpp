#include "tools/fuzz_seeds/FuzzSeeds.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3ArcWriter.h"
#include "tools/writers/QVAnimWriter.h"

namespace {

// The options byte (bit 6: the joint-pose composition, bit 7: edition 2), the joint count, the
// parent bytes, then an edition-3 archive whose records hold model 1's animations among others,
// or an edition-2 ".anm" file.
std::vector<uint8_t> seed(uint8_t options, const std::vector<uint8_t>& parents, const std::vector<uint32_t>& codes,
                          int frames) {
    const std::vector<QVAnimFrame> swing = qvSwingFrames(parents, frames, 0.6f, codes);
    std::vector<uint8_t> body;
    if (options & 0x80) {
        body = qvAnimFramesBytes(swing, parents);
    } else {
        QV3ArcWriter archive;
        archive.addItem({0, 0, 0, 0});
        archive.addItem(qv3AnimItemBytes(1, swing, parents));
        archive.addItem(qv3AnimItemBytes(2, swing, parents));
        archive.addItem(qv3AnimItemBytes(1, {swing[0]}, parents));
        body = archive.bytes();
    }
    return fuzzInput({options, static_cast<uint8_t>(parents.size())}, {&parents, &body});
}

} // namespace

FuzzSeedList qvAnimFuzzSeeds() {
    return {
        seed(0x00, qv3FigureParents(), qv3FigureCodes(), 3),
        seed(0x03, {0xFF, 0, 1, 2}, {1}, 2),
        seed(0x80, {0xFF, 0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {1, 3, 0, 5}, 2),
        seed(0xFF, {0xFF, 0, 1, 2, 3}, {1, 3, 9, 4}, 2),
        seed(0x43, qv3FigureParents(), qv3FigureCodes(), 2),
    };
}
