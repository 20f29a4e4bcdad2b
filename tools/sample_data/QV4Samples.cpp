// The edition-4 part of the sample tree: a standing figure, a tree and a chair, each skinned to a
// posed skeleton and textured, and one damaged file the viewer skips.
#include <cmath>
#include <string>
#include <vector>

#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV4ModelWriter.h"

namespace {

using Pixel = std::array<uint8_t, 4>;

template <class F>
QV4Image picture(QV4TexFormat format, int size, F colour) {
    return qv4Picture(format, size, size, colour);
}

QV4TextureRecord record(const QV4Image& image) {
    QV4TextureRecord r;
    r.images.push_back(image);
    return r;
}

// A joint's pose from its parent's: turned about an axis, then moved.
struct JointPlacement {
    int parent;
    float tx, ty, tz;
    float degrees, ax, ay, az;
};

void addJoints(QV4Skeleton& s, const std::vector<JointPlacement>& joints) {
    for (const JointPlacement& j : joints) {
        const QV4Matrix local = qv4RotationTranslation(j.degrees, j.ax, j.ay, j.az, j.tx, j.ty, j.tz);
        s.joints.push_back(j.parent < 0 ? local : qv4Multiply(s.joints[static_cast<size_t>(j.parent)], local));
        s.parents.push_back(j.parent < 0 ? 255 : static_cast<uint8_t>(j.parent));
    }
}

void addBone(QV4Skeleton& s, int joint, float offsetY) {
    s.bones.push_back(qv4Translation(0, offsetY, 0));
    s.boneJoints.push_back(static_cast<uint8_t>(joint));
    s.boneTags.push_back(static_cast<uint8_t>(s.bones.size()));
}

QV4VertexSet boxSet(const std::vector<std::array<float, 7>>& boxes, const std::vector<int32_t>& reorder) {
    QV4VertexSet set;
    for (const auto& b : boxes) qv4AddBox(set, static_cast<int>(b[0]), b[1], b[2], b[3], b[4], b[5], b[6]);
    set.reorder = reorder;
    return set;
}

// Model space has +y down and the camera at the origin looking along -z.
QV4ModelFile figure() {
    enum { Pelvis, Spine, Chest, Neck, Head, LShoulder, LElbow, RShoulder, RElbow, LHip, LKnee, RHip, RKnee };
    QV4ModelFile f;
    addJoints(f.skeleton, {{-1, 0, 0.2f, -3.2f, 25, 0, 1, 0},
                           {Pelvis, 0, -0.3f, 0, 6, 0, 0, 1},
                           {Spine, 0, -0.35f, 0, -4, 0, 0, 1},
                           {Chest, 0, -0.28f, 0, 0, 0, 0, 1},
                           {Neck, 0, -0.1f, 0, -12, 1, 0, 0},
                           {Chest, -0.40f, -0.2f, 0, -18, 0, 0, 1},
                           {LShoulder, 0, 0.36f, 0, -25, 1, 0, 0},
                           {Chest, 0.40f, -0.2f, 0, 18, 0, 0, 1},
                           {RShoulder, 0, 0.36f, 0, 10, 1, 0, 0},
                           {Pelvis, -0.13f, 0.1f, 0, -4, 0, 0, 1},
                           {LHip, 0, 0.46f, 0, 8, 1, 0, 0},
                           {Pelvis, 0.13f, 0.1f, 0, 4, 0, 0, 1},
                           {RHip, 0, 0.46f, 0, -3, 1, 0, 0}});
    // Limb pieces hang from their joints through bones.
    addBone(f.skeleton, LShoulder, 0.18f);
    addBone(f.skeleton, LElbow, 0.17f);
    addBone(f.skeleton, RShoulder, 0.18f);
    addBone(f.skeleton, RElbow, 0.17f);
    addBone(f.skeleton, LHip, 0.23f);
    addBone(f.skeleton, LKnee, 0.23f);
    addBone(f.skeleton, RHip, 0.23f);
    addBone(f.skeleton, RKnee, 0.23f);
    for (int i = 0; i < 8; ++i) {
        f.skeleton.extents[4 * i] = (i & 1) ? 0.6f : -0.6f;
        f.skeleton.extents[4 * i + 1] = (i & 2) ? 1.1f : -1.2f;
        f.skeleton.extents[4 * i + 2] = (i & 4) ? 0.3f : -0.3f;
        f.skeleton.extents[4 * i + 3] = 1;
    }

    QV4Primitive body;   // palette: chest, pelvis, spine, neck
    body.seq1 = {Chest, Pelvis, Spine, Neck};
    body.texIDs = {0};
    body.sets.push_back(boxSet({{0, 0, 0, 0, 0.22f, 0.1f, 0.13f},
                                {1, 0, 0, 0, 0.24f, 0.22f, 0.12f},
                                {2, 0, -0.1f, 0, 0.32f, 0.17f, 0.15f},
                                {3, 0, -0.05f, 0, 0.06f, 0.06f, 0.06f}},
                               {1, 2, 0, 3}));
    QV4Primitive head;
    head.seq1 = {Head};
    head.texIDs = {1};
    head.sets.push_back(boxSet({{0, 0, -0.15f, 0, 0.13f, 0.15f, 0.13f}}, {0}));
    QV4Primitive arms;   // palette: the four arm bones
    arms.seq2 = {0, 1, 2, 3};
    arms.texIDs = {3};
    arms.sets.push_back(boxSet({{0, 0, 0, 0, 0.07f, 0.18f, 0.07f},
                                {1, 0, 0, 0, 0.06f, 0.17f, 0.06f},
                                {2, 0, 0, 0, 0.07f, 0.18f, 0.07f},
                                {3, 0, 0, 0, 0.06f, 0.17f, 0.06f}},
                               {0, 1, 2, 3}));
    QV4Primitive legs;   // palette: the four leg bones, one vertex set per leg
    legs.seq2 = {4, 5, 6, 7};
    legs.texIDs = {2};
    legs.sets.push_back(boxSet({{0, 0, 0, 0, 0.09f, 0.23f, 0.09f}, {1, 0, 0, 0, 0.08f, 0.23f, 0.08f}}, {0, 1}));
    legs.sets.push_back(boxSet({{0, 0, 0, 0, 0.09f, 0.23f, 0.09f}, {1, 0, 0, 0, 0.08f, 0.23f, 0.08f}}, {2, 3}));
    legs.sets.back().reorderTail = {-1, 0};
    f.prims = {body, head, arms, legs};

    f.textures.push_back(record(picture(QV4TexFormat::DXT3, 32, [](int, int y) {
        return (y / 4) % 2 ? Pixel{200, 40, 40, 255} : Pixel{240, 220, 200, 160};   // striped shirt
    })));
    f.textures.push_back(record(picture(QV4TexFormat::DXT1, 32, [](int x, int y) {
        const bool eye = y >= 10 && y < 14 && ((x >= 8 && x < 12) || (x >= 20 && x < 24));
        const bool mouth = y >= 22 && y < 24 && x >= 11 && x < 21;
        return eye ? Pixel{30, 30, 60, 255} : mouth ? Pixel{150, 40, 40, 255} : Pixel{230, 180, 150, 255};
    })));
    f.textures.push_back(record(picture(QV4TexFormat::Uncompressed21, 16, [](int x, int y) {
        return ((x + y) % 4) ? Pixel{40, 60, 140, 255} : Pixel{70, 90, 170, 255};   // denim
    })));
    f.textures.push_back(record(qv4SolidImage(QV4TexFormat::DXT1, 8, 8, 225, 175, 145)));
    return f;
}

QV4ModelFile tree() {
    QV4ModelFile f;
    addJoints(f.skeleton, {{-1, 0.3f, 1.3f, -5, 10, 0, 1, 0},
                           {0, 0, -0.8f, 0, 4, 0, 0, 1},
                           {1, 0, -0.8f, 0, -6, 0, 0, 1},
                           {2, 0, -0.5f, 0, 5, 1, 0, 0}});
    QV4Primitive trunk;
    trunk.seq1 = {0, 1};
    trunk.texIDs = {0};
    QV4VertexSet bark;
    qv4AddBand(bark, 0, 0, 0.22f, -0.8f, 0.17f, 12);
    qv4AddBand(bark, 1, 0, 0.17f, -0.8f, 0.12f, 12);
    bark.reorder = {0, 1};
    trunk.sets.push_back(bark);
    QV4Primitive crown;
    crown.seq1 = {2, 3};
    crown.texIDs = {1};
    QV4VertexSet leaves;
    qv4AddBand(leaves, 0, 0.1f, 0.9f, -0.7f, 0.0f, 16);
    qv4AddBand(leaves, 1, 0.2f, 0.7f, -0.6f, 0.0f, 16);
    qv4AddBand(leaves, 1, -0.2f, 0.5f, -0.8f, 0.0f, 16);
    leaves.reorder = {0, 1};
    crown.sets.push_back(leaves);
    f.prims = {trunk, crown};
    f.textures.push_back(record(picture(QV4TexFormat::DXT1, 32, [](int x, int) {
        return (x % 8 < 2) ? Pixel{70, 45, 25, 255} : Pixel{120, 80, 45, 255};
    })));
    f.textures.push_back(record(picture(QV4TexFormat::DXT3, 32, [](int x, int y) {
        return ((x * 7 + y * 3) % 5 == 0) ? Pixel{90, 170, 60, 255} : Pixel{40, 120, 40, 230};
    })));
    f.texturesFirst = true;
    return f;
}

QV4ModelFile chair() {
    QV4ModelFile f;
    addJoints(f.skeleton, {{-1, 0, 0.3f, -2.6f, 35, 0, 1, 0}, {0, 0, -0.03f, 0.25f, -8, 1, 0, 0}});
    for (float x : {-0.22f, 0.22f})
        for (float z : {-0.22f, 0.22f}) {
            f.skeleton.bones.push_back(qv4Translation(x, 0.25f, z));
            f.skeleton.boneJoints.push_back(0);
        }
    QV4Primitive frame;   // palette: seat joint, back joint, four leg bones
    frame.seq1 = {0, 1};
    frame.seq2 = {0, 1, 2, 3};
    frame.texIDs = {0};
    frame.sets.push_back(boxSet({{0, 0, 0, 0, 0.27f, 0.03f, 0.27f},
                                 {1, 0, -0.3f, 0, 0.27f, 0.3f, 0.03f},
                                 {2, 0, 0, 0, 0.03f, 0.25f, 0.03f},
                                 {3, 0, 0, 0, 0.03f, 0.25f, 0.03f},
                                 {4, 0, 0, 0, 0.03f, 0.25f, 0.03f},
                                 {5, 0, 0, 0, 0.03f, 0.25f, 0.03f}},
                                {0, 1, 2, 3, 4, 5}));
    f.prims = {frame};
    f.textures.push_back(record(picture(QV4TexFormat::Uncompressed21, 32, [](int x, int y) {
        const int grain = static_cast<int>(12 * std::sin(0.4 * x + 0.05 * y * y));
        return Pixel{static_cast<uint8_t>(150 + grain), static_cast<uint8_t>(100 + grain), 50, 255};
    })));
    return f;
}

} // namespace

bool writeQV4Samples(const std::string& editionDir) {
    ByteWriter broken;
    QV4FileLayout layout;
    broken.bytes(qv4ModelFileBytes(figure(), &layout));
    broken.patchI32(layout.primStarts[1], 0);   // a primitive that does not move the walk on
    return writeFileBytes(editionDir + "01_figure.bin", qv4ModelFileBytes(figure())) &&
           writeFileBytes(editionDir + "02_broken.bin", broken.data()) &&
           writeFileBytes(editionDir + "03_tree.bin", qv4ModelFileBytes(tree())) &&
           writeFileBytes(editionDir + "04_chair.bin", qv4ModelFileBytes(chair()));
}
