// The pose: every character of the sample tree exported, read back by tinygltf and posed by the
// glTF skinning formula alone at the first, a middle and the last frame of each animation (and
// in the rest pose), against the viewer's own CPU skinning of the same frame, triangle corner by
// triangle corner in the viewer's world frame; and the same file as Debian's assimp reads it,
// posed from assimp's node tree, keys, bone offsets and weights alone. Two figures: within 1e-4
// of the model's extent against the viewer's skinning with its decoded rotations made exactly
// unit, within 0.5 % of it against the viewer's skinning as it is.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Kestrun/Math/Matrix4.h"
#include "QV_initial_loader/Export/ExportCommand.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV2_Model/QV2ModelSkin.h"
#include "QV_initial_loader/QV3_Archive/ArcArchive.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorPalette.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorSkin.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "tests/export/AssimpPose.h"
#include "tests/export/GltfPose.h"
#include "tests/export/Validator.h"
#include "tests/support/TempDir.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3ArcWriter.h"

namespace fs = std::filesystem;
using qvtest::Vec3d;

namespace {

// The viewer's own view of each edition's file: the scale its mode render sets.
const Vec3d kEdition2Axes{1, -1, -1}, kEdition3Axes{1, -1, 1}, kEdition4Axes{1, -1, -1};

using Corners = std::vector<std::vector<Vec3d>>;

// The corners of the triangles a strip draws, as GL draws them, degenerate ones left out.
template <class Index, class Position>
void stripCorners(const Index* indices, size_t count, Position position, const Vec3d& axes, std::vector<Vec3d>& out) {
    for (size_t i = 2; i < count; ++i) {
        size_t a = i - 2, b = i - 1;
        const size_t c = i;
        if (indices[a] == indices[b] || indices[b] == indices[c] || indices[a] == indices[c]) continue;
        if (i % 2 == 1) std::swap(a, b);
        for (size_t k : {a, b, c}) {
            const Vector4 p = position(k);
            out.push_back({axes[0] * p.x, axes[1] * p.y, axes[2] * p.z});
        }
    }
}

// The frame's decoded rotations made exactly unit: from the quaternion the pose keeps (the
// inverse of the decoded one), in the matrix's own layout.
void makeRotationsUnit(QV_AnimSet& frame) {
    for (size_t k = 0; k < frame.m_pcSet1Mat.size() && k < frame.m_pcJointPose.size(); ++k) {
        Matrix4& m = frame.m_pcSet1Mat[k];
        const Quaternion& r = frame.m_pcJointPose[k].rot;
        double q[4] = {-r.x, -r.y, -r.z, r.w};
        const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        if (n == 0) continue;
        Matrix4 unit;
        quatToMatrix(Quaternion{static_cast<float>(q[0] / n), static_cast<float>(q[1] / n), static_cast<float>(q[2] / n),
                                static_cast<float>(q[3] / n)},
                     unit);
        double straight = 0, turned = 0;
        for (int row = 0; row < 3; ++row)
            for (int c = 0; c < 3; ++c) {
                straight += std::pow(m.m[row * 4 + c] - unit.m[row * 4 + c], 2);
                turned += std::pow(m.m[row * 4 + c] - unit.m[c * 4 + row], 2);
            }
        for (int row = 0; row < 3; ++row)
            for (int c = 0; c < 3; ++c) m.m[row * 4 + c] = turned < straight ? unit.m[c * 4 + row] : unit.m[row * 4 + c];
    }
}

struct Comparison {
    double largest = 0;   // of the differences, in units of the extent
    std::string where;
};

double extentOf(const Corners& corners) {
    Vec3d lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    for (const auto& prim : corners)
        for (const Vec3d& p : prim)
            for (int c = 0; c < 3; ++c) {
                lo[static_cast<size_t>(c)] = std::min(lo[static_cast<size_t>(c)], p[static_cast<size_t>(c)]);
                hi[static_cast<size_t>(c)] = std::max(hi[static_cast<size_t>(c)], p[static_cast<size_t>(c)]);
            }
    double d = 0;
    for (int c = 0; c < 3; ++c) d += std::pow(hi[static_cast<size_t>(c)] - lo[static_cast<size_t>(c)], 2);
    return std::sqrt(d);
}

Corners withTriangles(Corners c) {
    c.erase(std::remove_if(c.begin(), c.end(), [](const auto& p) { return p.empty(); }), c.end());
    return c;
}

// The largest corner distance between the file's pose and the viewer's, over the extent; a
// primitive without a triangle is none of the file's.
double compare(const Corners& fileCorners, const Corners& viewerCorners, const std::string& where) {
    const Corners file = withTriangles(fileCorners), viewer = withTriangles(viewerCorners);
    EXPECT_EQ(file.size(), viewer.size()) << where << ": primitives";
    if (file.size() != viewer.size()) return 1e9;
    const double extent = std::max(extentOf(viewer), 1e-9);
    double largest = 0;
    for (size_t p = 0; p < file.size(); ++p) {
        EXPECT_EQ(file[p].size(), viewer[p].size()) << where << ": corners of primitive " << p;
        if (file[p].size() != viewer[p].size()) return 1e9;
        for (size_t i = 0; i < file[p].size(); ++i) {
            double d = 0;
            for (int c = 0; c < 3; ++c) d += std::pow(file[p][i][static_cast<size_t>(c)] - viewer[p][i][static_cast<size_t>(c)], 2);
            largest = std::max(largest, std::sqrt(d) / extent);
        }
    }
    return largest;
}

class PoseTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        root_ = new qvtest::ScopedTempCwd();
        const std::string command = std::string(QV_SAMPLE_DATA_PROGRAM) + " data";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() {
        std::printf("pose: largest difference %.3g of the extent against unit rotations, %.3g against the viewer as it is\n",
                    unitLargest_, asIsLargest_);
        std::printf("pose of the edge shapes: %.3g against unit rotations, %.3g against the viewer as it is\n",
                    edgeUnitLargest_, edgeAsIsLargest_);
        delete importer_;
        delete root_;
    }

    static tinygltf::Model exported(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"qv_export", "model"};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back("-o");
        all.push_back("out.glb");
        std::vector<const char*> argv;
        for (const std::string& a : all) argv.push_back(a.c_str());
        std::FILE* sink = std::tmpfile();
        EXPECT_EQ(runExportCommand(static_cast<int>(argv.size()), argv.data(), sink, sink), 0) << args[0];
        std::fclose(sink);
        tinygltf::Model model;
        std::string why;
        EXPECT_TRUE(qvtest::loadGlb("out.glb", model, why)) << why;
        delete importer_;
        importer_ = new Assimp::Importer();
        scene_ = importer_->ReadFile("out.glb", 0);
        EXPECT_NE(scene_, nullptr) << args[0] << ": " << importer_->GetErrorString();
        return model;
    }

    // The file's pose at frame f of animation a (a < 0: the rest pose), through tinygltf and the
    // glTF formula and through assimp, each against the viewer's.
    static void judgeFile(const tinygltf::Model& file, int a, int32_t f, const Corners& unit, const Corners& asIs,
                          const std::string& where) {
        judge(qvtest::skinnedCorners(file, a, a < 0 ? 0 : f / 24.0), unit, asIs, where);
        ASSERT_NE(scene_, nullptr) << where;
        std::string why;
        judge(qvtest::assimpSkinnedCorners(*scene_, a, a < 0 ? 0u : static_cast<unsigned>(f), 24.0, why), unit, asIs,
              where + " as assimp reads it");
        EXPECT_EQ(why, "") << where;
    }

    static void judge(const Corners& file, const Corners& unit, const Corners& asIs, const std::string& where) {
        const double u = compare(file, unit, where);
        const double a = compare(file, asIs, where);
        EXPECT_LE(u, 1e-4) << where << " against the unit rotations";
        EXPECT_LE(a, asIsBound_) << where << " against the viewer as it is";
        double& unitLargest = edgeShapes_ ? edgeUnitLargest_ : unitLargest_;
        double& asIsLargest = edgeShapes_ ? edgeAsIsLargest_ : asIsLargest_;
        unitLargest = std::max(unitLargest, u);
        asIsLargest = std::max(asIsLargest, a);
    }

    // The edge shapes' figures are kept apart from the sample tree's; a long chain of joints adds
    // up the viewer's short rotations (asIsBound_), which unit rotations do not.
    static bool edgeShapes_;
    static double asIsBound_;

    static std::vector<int32_t> framesToTry(int32_t frames) { return {0, frames / 2, frames - 1}; }

protected:
    static qvtest::ScopedTempCwd* root_;
    static Assimp::Importer* importer_;
    static const aiScene* scene_;
    static double unitLargest_, asIsLargest_, edgeUnitLargest_, edgeAsIsLargest_;
};

bool PoseTest::edgeShapes_ = false;
double PoseTest::asIsBound_ = 5e-3;

qvtest::ScopedTempCwd* PoseTest::root_ = nullptr;
Assimp::Importer* PoseTest::importer_ = nullptr;
const aiScene* PoseTest::scene_ = nullptr;
double PoseTest::unitLargest_ = 0, PoseTest::asIsLargest_ = 0, PoseTest::edgeUnitLargest_ = 0, PoseTest::edgeAsIsLargest_ = 0;

Corners qv2ViewerCorners(qv2_model& model, bool bindPose) {
    Corners out;
    QV2Pose pose;
    if (bindPose) {
        pose.reached = model.m_modelHeader.numMatSet1;
        pose.joints.assign(model.m_dynHeader.matSet1.begin(), model.m_dynHeader.matSet1.begin() + pose.reached);
    } else {
        composeQV2Pose(model, pose, false, false);
    }
    std::vector<Matrix4> palette;
    std::vector<qv2_large_vertex> unpacked;
    std::vector<Vector4> skinned, small;
    for (const qv2_small_vertex& v : model.m_smallSet.m_pVerts) small.emplace_back(v.position[0], v.position[1], v.position[2], 1.0f);
    for (int32_t j = 0; j < model.m_largeSet.m_lNumPrims; ++j) {
        const qv2_vertex_data_long& prim = model.m_largeSet.m_pPrims[static_cast<size_t>(j)];
        if (bindPose) buildQV2BindPalette(model, prim, palette);
        else buildQV2Palette(model, prim, pose, palette);
        skinQV2LargePrimitive(model, prim, palette, unpacked, skinned, false, false);
        out.emplace_back();
        stripCorners(model.m_largeSet.m_psIndices.data() + prim.m_dataHeader.startIndex,
                     static_cast<size_t>(prim.m_dataHeader.numIndex), [&](size_t k) { return skinned[k]; }, kEdition2Axes,
                     out.back());
        for (const qv2_vertex_data_short& s : model.m_smallSet.m_pPrims) {
            if (s.m_dataHeader.q8_vpdh != j || model.m_modelHeader.numAltVertSects == 0) continue;
            skinQV2SmallPrimitive(model, s, pose, small, false);
            const int16_t* indices = model.m_smallSet.m_psIndices.data() + s.m_dataHeader.startIndex;
            out.emplace_back();
            stripCorners(indices, static_cast<size_t>(s.m_dataHeader.numIndex),
                         [&](size_t k) { return small[static_cast<size_t>(indices[k])]; }, kEdition2Axes, out.back());
        }
    }
    return out;
}

TEST_F(PoseTest, Edition2ModelsWithTheirAnimations) {
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator("data/qv2")) {
        if (entry.path().extension() != ".mdl" || entry.path().stem() == "broken") continue;
        const std::string path = entry.path().string();
        // Its animation: the file named after it, wherever it is in the tree.
        std::string anm;
        for (const auto& a : fs::recursive_directory_iterator("data/qv2"))
            if (a.path().extension() == ".anm" && a.path().stem().string().find(entry.path().stem().string()) == 0) anm = a.path().string();
        ASSERT_FALSE(anm.empty()) << path;
        const tinygltf::Model file = exported({path, "--anim", anm});
        ASSERT_EQ(file.animations.size(), 1u) << path;

        qv2_model model;
        ASSERT_NE(model.loadData(path.c_str()), 0);
        judgeFile(file, -1, 0, qv2ViewerCorners(model, true), qv2ViewerCorners(model, true), path + " rest");
        QV_Anim_Loader holder;
        const int32_t frames = model.loadAnim(&holder, anm.c_str());
        ASSERT_GT(frames, 1) << anm;
        for (int32_t f : framesToTry(frames)) {
            model.m_lCurFrame = f;
            ASSERT_TRUE(model.getAnimData());
            const Corners asIs = qv2ViewerCorners(model, false);
            QV_AnimSet kept = holder.m_pcFrames[static_cast<size_t>(f)];
            makeRotationsUnit(holder.m_pcFrames[static_cast<size_t>(f)]);
            model.getAnimData();
            const Corners unit = qv2ViewerCorners(model, false);
            holder.m_pcFrames[static_cast<size_t>(f)] = kept;
            judgeFile(file, 0, f, unit, asIs, path + " frame " + std::to_string(f));
        }
        model.releaseData();
        ++checked;
    }
    EXPECT_GE(checked, 4);
}

Corners qv3ViewerCorners(QV3_Actor& actor, QV_Anim_Loader* holder) {
    Corners out;
    std::vector<Matrix4> palette;
    std::vector<Vector4> positions;
    for (int32_t i = 0; i < actor.numPrimitives; ++i) {
        const model_primitive& prim = actor.primitives[static_cast<size_t>(i)];
        bool reported = true;
        if (holder) {
            const int32_t seq1 = paletteSeq1(prim), seq2 = paletteSeq2(prim);
            palette.assign(static_cast<size_t>(seq1 + seq2), Matrix4());
            for (int32_t e = 0; e < seq1; ++e)
                palette[static_cast<size_t>(e)] = actorPaletteEntry(holder->m_pcDispMat, prim.seqData1[static_cast<size_t>(e)], reported, i);
            for (int32_t e = 0; e < seq2; ++e)
                palette[static_cast<size_t>(seq1 + e)] =
                    actorPaletteEntry(holder->m_pcSet2DispMat, prim.seqData2[static_cast<size_t>(e)], reported, i);
            if (skinPrimitive(prim, palette, positions, false) != SkinResult::Skinned || !prim.indicesInRange) continue;
        } else if (!actor.poseBindPrimitive(i, palette, positions, false) || !prim.indicesInRange) {
            continue;
        }
        out.emplace_back();
        stripCorners(prim.indices.data(), prim.indices.size(), [&](size_t k) { return positions[prim.indices[k]]; },
                     kEdition3Axes, out.back());
    }
    return out;
}

// Every model of an edition-3 character archive with every animation, each exported and posed;
// the animations counted in animated, the files kept as <keep>-<model>.glb when keep is given.
void poseArchive(const std::string& path, int& animated, const std::string& keep = "") {
    ArcArchive archive(path.c_str());
    QV3_Actor actor;
    const int first = actor.getMinModel(archive), end = actor.getMaxModel(archive);
    for (int m = first; m < end; ++m) {
        if (actor.loadModel(archive, m, ActorTextures::DecodeOnly) == 0) continue;
        const std::string where = path + " model " + std::to_string(m);
        const tinygltf::Model file = PoseTest::exported({path, "--model", std::to_string(m)});
        if (!keep.empty()) fs::copy_file("out.glb", keep + "-" + std::to_string(m) + ".glb", fs::copy_options::overwrite_existing);
        ASSERT_EQ(actor.loadModel(archive, m, ActorTextures::DecodeOnly) != 0, true);
        PoseTest::judgeFile(file, -1, 0, qv3ViewerCorners(actor, nullptr), qv3ViewerCorners(actor, nullptr), where + " rest");
        QV_Anim_Loader holder;
        holder.m_pcActor = &actor;
        int32_t previous = 0;
        size_t a = 0;
        for (bool firstAnim = true; holder.LoadAnimIn(archive, -1, previous) > 0 && (firstAnim || holder.m_lAnimIndex > previous);
             firstAnim = false, ++a) {
            previous = holder.m_lAnimIndex;
            ASSERT_LT(a, file.animations.size()) << where;
            for (int32_t f : PoseTest::framesToTry(holder.m_lNumFrames)) {
                holder.setFrame(f);
                const Corners asIs = qv3ViewerCorners(actor, &holder);
                QV_AnimSet kept = holder.m_pcFrames[static_cast<size_t>(f)];
                makeRotationsUnit(holder.m_pcFrames[static_cast<size_t>(f)]);
                holder.setFrame(f);
                const Corners unit = qv3ViewerCorners(actor, &holder);
                holder.m_pcFrames[static_cast<size_t>(f)] = kept;
                PoseTest::judgeFile(file, static_cast<int>(a), f, unit, asIs,
                                    where + " animation " + std::to_string(a) + " frame " + std::to_string(f));
            }
            ++animated;
        }
        EXPECT_EQ(a, file.animations.size()) << where;
        holder.m_pcActor = nullptr;
    }
}

TEST_F(PoseTest, Edition3CharactersWithEveryAnimation) {
    int animated = 0;
    for (const auto& entry : fs::directory_iterator("data/qv3")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("chr", 0) == 0) poseArchive(entry.path().string(), animated);
    }
    EXPECT_GE(animated, 1);
}

// Characters of the writers at the edges of their shapes: one joint with an animation of one
// frame and one of 18,000 (the most an animation holds), 256 joints in one chain with every
// vertex on four; each posed as the viewer poses it, and clean for the validator. Along the
// 256-joint chain the viewer's rotations, each a little short of unit, shrink the pose by up to
// 0.64 %: that one is held to 1 % against the viewer as it is.
TEST_F(PoseTest, EdgeShapesFromTheWriters) {
    struct Shape {
        std::string name;
        int joints;
        std::vector<int> frames;
        double asIsBound;
    };
    const std::vector<Shape> shapes = {{"chrone.arc", 1, {1, 18000}, 5e-3}, {"chrmany.arc", 256, {24}, 1e-2}};
    std::string files;
    edgeShapes_ = true;
    for (const Shape& shape : shapes) {
        asIsBound_ = shape.asIsBound;
        const int32_t id = 300;
        const QV3ActorModel model = qv3DenseModel(id, shape.joints, 24 * 64);
        QV3ArcWriter arc;
        arc.addItem(qv3ActorItemBytes(model), 0x180000);
        for (int frames : shape.frames) arc.addItem(qv3AnimItemBytes(id, qvSwingFrames(model.parents, frames, 0.5f, {1}), model.parents));
        ASSERT_TRUE(arc.writeSparse(shape.name));
        int animated = 0;
        poseArchive(shape.name, animated, shape.name);
        EXPECT_EQ(animated, static_cast<int>(shape.frames.size())) << shape.name;
        files += " " + shape.name + "-0.glb";
        tinygltf::Model file;
        std::string why;
        ASSERT_TRUE(qvtest::loadGlb(shape.name + "-0.glb", file, why)) << why;
        int jointNodes = 0;
        for (const tinygltf::Node& node : file.nodes) jointNodes += node.name.rfind("joint ", 0) == 0;
        EXPECT_EQ(jointNodes, shape.joints) << shape.name;
        for (size_t a = 0; a < file.animations.size() && a < shape.frames.size(); ++a)
            EXPECT_EQ(file.accessors[static_cast<size_t>(file.animations[a].samplers.at(0).input)].count,
                      static_cast<size_t>(shape.frames[a]))
                << shape.name << " animation " << a;
    }
    edgeShapes_ = false;
    asIsBound_ = 5e-3;
    std::string report;
    EXPECT_EQ(qvtest::runValidator(files, report), 0) << report;
    std::printf("%s", report.c_str());
}

TEST_F(PoseTest, Edition4ModelsInTheBindPose) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator("data/qv4")) {
        const std::string path = entry.path().string();
        qv4_model model;
        model.uploadTextures = false;
        if (model.loadData(path.c_str()) == 0) continue;
        Corners viewer;
        model.skinDrawableSets([&](const QV4SkinnedSet& s) {
            viewer.emplace_back();
            stripCorners(s.indices.data(), s.indices.size(), [&](size_t k) { return s.positions[s.indices[k]]; }, kEdition4Axes,
                         viewer.back());
        });
        const tinygltf::Model file = exported({path});
        judgeFile(file, -1, 0, viewer, viewer, path);
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

} // namespace
