#include "tests/qv2_model/QV2ModelFixture.h"

#include "tests/support/TempDir.h"

namespace qv2test {

QV2ModelDesc twoJointDesc() {
    QV2ModelDesc desc;
    desc.modelID = 77;
    QV4Skeleton& s = desc.skeleton;
    s.joints = {qv4Translation(0, 0, -50), qv4RotationTranslation(30, 0, 0, 1, 10, 0, -50)};
    s.parents = {255, 0};
    s.bones = {qv4Translation(0, 5, 0)};
    s.boneJoints = {1};
    s.texSetIDs = {4711, 4712};
    s.texIDMapping = {0, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        QV2LargeVertexDesc v;
        v.position[0] = (i & 1) ? 5.0f : -5.0f;
        v.position[1] = (i & 2) ? 5.0f : -5.0f;
        v.u = (i & 1) ? 1.0f : 0.0f;
        v.v = (i & 2) ? 1.0f : 0.0f;
        desc.largeVerts.push_back(v);
    }
    desc.largeVerts[3].palette[1] = 1;   // the second primitive's bone
    desc.largeVerts[3].weights[0] = 0.5f;
    desc.largeVerts[3].weights[1] = 0.5f;
    desc.largeIndices = {0, 1, 2, 3, 0, 1, 2, 3};
    QV2LargePrimDesc first;
    first.seqData1 = {0};
    first.texID = 0;
    first.startIndex = 0;
    first.numIndex = 4;
    QV2LargePrimDesc second;
    second.seqData1 = {1};
    second.seqData2 = {0};
    second.texID = 1;
    second.q1_vpdh = 1;
    second.startIndex = 4;
    second.numIndex = 4;
    desc.largePrims = {first, second};
    for (int i = 0; i < 3; ++i) {
        QV2SmallVertexDesc v;
        v.position[0] = static_cast<float>(i);
        v.position[1] = static_cast<float>(i * i);
        v.matIndex[1] = i == 2 ? 0 : -1;
        desc.smallVerts.push_back(v);
    }
    desc.smallIndices = {0, 1, 2};
    QV2SmallPrimDesc small;
    small.texID = 1;
    small.numIndex = 3;
    small.afterLarge = 0;
    desc.smallPrims = {small};
    return desc;
}

int64_t expectedByteCount(const QV2ModelDesc& desc) {
    const QV4Skeleton& s = desc.skeleton;
    int64_t total = 64 + 128 + 48;
    total += 4 * static_cast<int64_t>(s.texSetIDs.size()) + 4 * static_cast<int64_t>(s.texIDMapping.size());
    total += s.hasAffine ? 64 : 4;
    for (const QV2LargePrimDesc& p : desc.largePrims)
        total += 8 + 16 + 104 + 16 + 2 * static_cast<int64_t>(p.seqData1.size() + p.seqData2.size()) + 16;
    total += 48 * static_cast<int64_t>(desc.largeVerts.size());
    const QV2LargePrimDesc& lastLarge = desc.largePrims.back();
    total += 2 * static_cast<int64_t>(lastLarge.startIndex + lastLarge.numIndex);
    if (!desc.smallPrims.empty()) {
        total += (8 + 104 + 16 + 16) * static_cast<int64_t>(desc.smallPrims.size());
        total += 72 * static_cast<int64_t>(desc.smallVerts.size());
        const QV2SmallPrimDesc& lastSmall = desc.smallPrims.back();
        total += 2 * static_cast<int64_t>(lastSmall.startIndex + lastSmall.numIndex);
    }
    return total;
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    qvtest::writeFile(path, std::string(bytes.begin(), bytes.end()));
}

bool hasLine(const std::string& log, const std::string& line) {
    if (log.compare(0, line.size() + 1, line + "\n") == 0) return true;
    return contains(log, "\n" + line + "\n");
}

} // namespace qv2test
