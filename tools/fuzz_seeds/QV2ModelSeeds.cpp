#include "tools/fuzz_seeds/FuzzSeeds.h"
#include "tools/writers/QV2ModelFigureWriter.h"
#include "tools/writers/QV2ModelTextureWriter.h"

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
    return {
        qv2ModelFileBytes(qv2FigureModel(plain)),
        qv2ModelFileBytes(qv2FigureModel(textured)),
        qv2ModelFileBytes(withSmall),
    };
}
