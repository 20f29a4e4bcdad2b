#include "tools/fuzz_seeds/FuzzSeeds.h"
#include "tools/writers/QV2ModelFigureWriter.h"
#include "tools/writers/QV2ModelTextureWriter.h"

namespace {

// The target's input: an option byte, the model's length, the model, then its animation.
std::vector<uint8_t> modelInput(uint8_t options, const std::vector<uint8_t>& model, const std::vector<uint8_t>& animation) {
    const auto lengthByte = [&](int i) { return static_cast<uint8_t>(model.size() >> (8 * i)); };
    return fuzzInput({options, lengthByte(0), lengthByte(1), lengthByte(2), lengthByte(3)}, {&model, &animation});
}

} // namespace

FuzzSeedList qv2ModelFuzzSeeds() {
    QV2FigureOptions plain;
    plain.texSetIDs = {1, 2};
    QV2FigureOptions textured = plain;
    textured.texSection = qv2SampleTextureSection({{1, {200, 30, 30}}, {2, {30, 30, 200}}});
    // A small primitive after the first large one, with a bone: every reader and skinning path.
    QV2ModelDesc withSmall = qv2FigureModel(plain);
    withSmall.skeleton.bones = {qv4Translation(0, 2, 0)};
    withSmall.skeleton.boneJoints = {1};
    withSmall.largePrims[0].seqData2 = {0};
    withSmall.largePrims[0].paddingAfter = 8;
    for (int i = 0; i < 4; ++i) {
        QV2SmallVertexDesc v;
        v.position[0] = static_cast<float>(i);
        v.matIndex[1] = i == 3 ? 0 : -1;
        withSmall.smallVerts.push_back(v);
        withSmall.smallIndices.push_back(static_cast<int16_t>(i));
    }
    QV2SmallPrimDesc small;
    small.numIndex = 4;
    small.texID = 1;
    withSmall.smallPrims = {small};
    const std::vector<uint8_t> walk = qv2FigureAnimation(qv2FigureWalk(3, 30.0f));
    // Option bits: trace, render trace, animation trace, skeleton overlay, inverse test toggle.
    return {
        modelInput(0, qv2ModelFileBytes(qv2FigureModel(plain)), walk),
        modelInput(0x0f, qv2ModelFileBytes(qv2FigureModel(textured)), walk),
        modelInput(0x13, qv2ModelFileBytes(withSmall), {}),
        modelInput(0x0b, qv2ModelFileBytes(withSmall), walk),
    };
}
