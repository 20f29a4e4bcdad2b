// The model's animation binding: frame ranges and stepping over a holder's frames, attaching and
// detaching, and the pose chain composed from a frame, checked against GLM.
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV2_Model/QV2ModelSkin.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "tests/qv2_model/QV2ModelFixture.h"
#include "tests/support/TempDir.h"
#include "tools/writers/QV2ModelFigureWriter.h"

namespace fs = std::filesystem;
using namespace qv2test;

namespace {

// A holder with n frames; frame f's only matrix carries f as its x translation.
void fillFrames(QV_Anim_Loader& holder, int32_t n) {
    holder.m_lNumFrames = n;
    holder.m_pcFrames.assign(static_cast<size_t>(n), QV_AnimSet());
    for (int32_t f = 0; f < n; ++f) {
        QV_AnimSet& frame = holder.m_pcFrames[static_cast<size_t>(f)];
        frame.m_lNumSet1 = 1;
        frame.m_pcSet1Mat.assign(1, Matrix4());
        frame.m_pcSet1Mat[0].m[3] = static_cast<float>(f);
    }
}

struct Bound {
    QV_Anim_Loader holder;
    qv2_model model;
    explicit Bound(int32_t frames) {
        fillFrames(holder, frames);
        model.m_pcAnimSet = &holder;
        holder.m_vAttached.push_back(&model);
        holder.m_lNumAttached = 1;
    }
    ~Bound() { model.m_pcAnimSet = nullptr; }
};

TEST(QV2ModelFrames, RangeSelection) {
    struct Case {
        int32_t start, count;
        int32_t wantStart, wantCount;
    };
    const Case cases[] = {{0, -1, 0, 10}, {12, 5, 9, 1}, {2, 3, 2, 3}, {0, 20, 0, 10}, {9, -1, 9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ", " << c.count);
        Bound b(10);
        EXPECT_TRUE(b.model.setFrameRange(c.start, c.count));
        EXPECT_EQ(b.model.m_lStartFrame, c.wantStart);
        EXPECT_EQ(b.model.m_lNumFrames, c.wantCount);
        EXPECT_EQ(b.model.m_lCurFrame, c.wantStart);
        ASSERT_NE(b.model.m_pcAnimMat, nullptr);
        EXPECT_EQ(b.model.m_pcAnimMat->m[3], static_cast<float>(c.wantStart));
    }
    qv2_model alone;
    EXPECT_FALSE(alone.setFrameRange(0, -1));
    EXPECT_EQ(alone.m_lNumFrames, 0);
    EXPECT_EQ(alone.m_lStartFrame, 0);
}

TEST(QV2ModelFrames, SteppingWrapsInsideTheRange) {
    struct Case {
        const char* name;
        int32_t count;       // range from 0; -2: no range at all
        int32_t from;
        bool forward;
        int32_t lands;
        bool result;
    };
    const Case cases[] = {
        {"next to the last", 3, 1, true, 2, false},   {"next wraps", 3, 2, true, 0, true},
        {"previous wraps", 3, 0, false, 2, true},     {"previous to the first", 3, 1, false, 0, false},
        {"one frame forward", 1, 0, true, 0, false},  {"one frame back", 1, 0, false, 0, false},
        {"no range forward", -2, 1, true, 1, false},  {"no range back", -2, 1, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bound b(10);
        if (c.count > 0) ASSERT_TRUE(b.model.setFrameRange(0, c.count));
        else b.model.m_lNumFrames = -1;
        b.model.m_lCurFrame = c.from;
        EXPECT_EQ(c.forward ? b.model.nextFrame() : b.model.prevFrame(), c.result);
        EXPECT_EQ(b.model.m_lCurFrame, c.lands);
        if (c.count > 0) {
            EXPECT_EQ(b.model.m_pcAnimMat->m[3], static_cast<float>(c.lands));
        }
    }
}

TEST(QV2ModelFrames, OutOfRangeDumpsOnceAndSurvivesARelease) {
    qvtest::ScopedTempCwd cwd;
    Bound b(4);
    ASSERT_TRUE(b.model.setFrameRange(0, -1));
    b.model.m_lNumAnimMat = 7;   // more than the frame holds: only what is still pointed at is shown
    b.holder.ReleaseData();      // the holder forgets the model and nulls its matrices
    EXPECT_EQ(b.model.m_pcAnimMat, nullptr);
    b.model.m_pcAnimSet = &b.holder;   // attached again, to a holder with no frames
    b.holder.m_vAttached.push_back(&b.model);
    qv2AnimDumpOnce = 1;
    EXPECT_FALSE(b.model.nextFrame());
    EXPECT_FALSE(b.model.prevFrame());
    const std::string log = qvtest::readFile(cwd.path() / "Error.txt");
    EXPECT_EQ(occurrences(log, "################### CHEX"), 1);
    EXPECT_EQ(occurrences(log, "Animation Matrix"), 0);
}

class QV2ModelBinding : public ::testing::Test {
protected:
    void SetUp() override {
        QV2FigureOptions options;
        options.texSetIDs = {1};
        modelPath_ = cwd_.path() / "figure.mdl";
        writeBytes(modelPath_, qv2ModelFileBytes(qv2FigureModel(options)));
        animPath_ = cwd_.path() / "figure.anm";
        writeBytes(animPath_, qv2FigureAnimation(qv2FigureWalk(6, 30.0f)));
    }
    void TearDown() override { g_animLoader.ReleaseData(); }

    qvtest::ScopedTempCwd cwd_;
    fs::path modelPath_, animPath_;
};

TEST_F(QV2ModelBinding, AttachLoadAndDetach) {
    qv2_model model(modelPath_.c_str());
    ASSERT_TRUE(model.m_bLoaded);
    QV_Anim_Loader& holder = g_animLoader;

    EXPECT_EQ(model.loadAnim(&holder, animPath_.c_str()), 6);
    EXPECT_TRUE(model.m_bAnimLoaded);
    EXPECT_EQ(model.m_lNumFrames, 6);
    EXPECT_EQ(model.m_lNumAnimMat, kFigureJointCount);
    EXPECT_EQ(holder.m_pcQV2Model, &model);

    // Again on the same holder: listed once, counted once.
    EXPECT_EQ(model.loadAnim(&holder, animPath_.c_str()), 6);
    EXPECT_EQ(holder.m_vAttached.size(), 1u);
    EXPECT_EQ(holder.m_lNumAttached, 1);

    // A missing file leaves the model attached and unposed.
    EXPECT_EQ(model.loadAnim(&holder, (cwd_.path() / "none.anm").c_str()), 0);
    EXPECT_FALSE(model.m_bAnimLoaded);
    EXPECT_EQ(model.m_pcAnimSet, &holder);

    // The last model to leave releases the holder.
    ASSERT_EQ(model.loadAnim(&holder, animPath_.c_str()), 6);
    model.releaseData();
    EXPECT_EQ(holder.m_lNumFrames, 0);
    EXPECT_TRUE(holder.m_vAttached.empty());
    EXPECT_EQ(model.m_pcAnimSet, nullptr);
}

TEST_F(QV2ModelBinding, AnActorOnTheHolderIsReleasedFirst) {
    qv2_model model(modelPath_.c_str());
    QV_Anim_Loader& holder = g_animLoader;
    holder.m_pcActor = reinterpret_cast<QV3_Actor*>(&holder);   // only its presence is looked at
    holder.m_lNumAttached = 1;
    EXPECT_EQ(model.loadAnim(&holder, animPath_.c_str()), 6);
    EXPECT_EQ(holder.m_pcActor, nullptr);
    EXPECT_EQ(holder.m_lNumAttached, 1);
    model.releaseData();
}

glm::mat4 toGlm(const Matrix4& m) { return glm::transpose(glm::make_mat4(m.m)); }

// final(root) = anim(root); final(j) = final(parent) x inverse(bind(parent)) x bind(j) x anim(j).
TEST_F(QV2ModelBinding, PoseChainMatchesGlm) {
    QV2ModelDesc desc = twoJointDesc();
    const QV4Skeleton textures = desc.skeleton;
    desc.skeleton = qv4ChainSkeleton(4);
    desc.skeleton.texSetIDs = textures.texSetIDs;
    desc.skeleton.texIDMapping = textures.texIDMapping;
    desc.largePrims[1].seqData2.clear();
    desc.largeVerts[3].palette[1] = 255;
    desc.smallVerts[2].matIndex[1] = -1;
    writeBytes(cwd_.path() / "chain.mdl", qv2ModelFileBytes(desc));
    qv2_model model((cwd_.path() / "chain.mdl").c_str());
    ASSERT_TRUE(model.m_bLoaded) << qvtest::readFile(cwd_.path() / "Error.txt");
    ASSERT_EQ(model.m_modelHeader.numMatSet1, 4);

    std::vector<Matrix4> anim(5);
    for (size_t j = 0; j < anim.size(); ++j) {
        Matrix4 turn;
        axisAngleToMatrix(15.0f * static_cast<float>(j + 1), Vector3(0.3f, 1.0f, 0.2f), turn);
        turn.m[3] = static_cast<float>(j);
        anim[j] = turn;
    }
    struct Case {
        const char* name;
        int32_t frameMatrices;
    };
    const Case cases[] = {{"a full frame", 4}, {"more matrices than joints", 5}, {"a frame ending early", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.m_bAnimLoaded = 1;
        model.m_pcAnimMat = anim.data();
        model.m_lNumAnimMat = c.frameMatrices;
        QV2Pose pose;
        composeQV2Pose(model, pose, false, false);
        ASSERT_EQ(pose.joints.size(), 4u) << "one matrix per joint, whatever the frame holds";
        const int32_t reached = std::min(c.frameMatrices, 4);
        EXPECT_EQ(pose.reached, reached);
        std::vector<glm::mat4> want(4, glm::mat4(1.0f));
        for (int32_t j = 0; j < reached; ++j) {
            const uint8_t parent = model.m_dynHeader.hierarchy[static_cast<size_t>(j)];
            const glm::mat4 a = toGlm(anim[static_cast<size_t>(j)]);
            want[static_cast<size_t>(j)] =
                parent == 255 ? a
                              : want[parent] * glm::inverse(toGlm(model.m_dynHeader.matSet1[parent])) *
                                    toGlm(model.m_dynHeader.matSet1[static_cast<size_t>(j)]) * a;
        }
        for (size_t j = 0; j < 4; ++j) {
            const glm::mat4 got = toGlm(pose.joints[j]);
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row) EXPECT_NEAR(got[col][row], want[j][col][row], 1e-3f) << j;
        }
    }
    model.m_bAnimLoaded = 0;
    model.m_pcAnimMat = nullptr;
    QV2Pose bind;
    composeQV2Pose(model, bind, false, false);
    EXPECT_EQ(bind.reached, 4);
    EXPECT_EQ(std::memcmp(bind.joints[3].m, model.m_dynHeader.matSet1[3].m, 64), 0) << "the bind pose";
}

// The model view's search: the first animation whose path holds the model's base name and
// that loads, wherever the name stands in the path.
TEST_F(QV2ModelBinding, AnimationSearchByBaseName) {
    const fs::path data = cwd_.path() / "data";
    fs::create_directories(data / "m");
    fs::copy_file(modelPath_, data / "m" / "hero.mdl");
    writeBytes(data / "z" / "hero.anm", qv2FigureAnimation(qv2FigureWalk(5, 20.0f)));
    struct Case {
        const char* name;
        bool search;
        std::vector<uint8_t> earlier;   // a/superhero.anm
        int32_t frames;                  // 0: nothing attached
        const char* attached;
    };
    const Case cases[] = {
        {"an earlier superhero.anm matches too", true, qv2FigureAnimation(qv2FigureWalk(3, 20.0f)), 3, "a/superhero.anm"},
        {"one that does not load is passed over", true, {}, 5, "z/hero.anm"},
        {"without o_qv2_anim nothing is attached", false, qv2FigureAnimation(qv2FigureWalk(3, 20.0f)), 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(data / "a" / "superhero.anm", c.earlier);
        numQV2AnimFiles = GetQV2DirectoryFilelist((data.string() + "/").c_str(), ".anm", &qv2AnimFiles, true);
        ASSERT_EQ(numQV2AnimFiles, 2);
        o_qv2_anim = c.search;
        Load_QV2_ModelFile((data.string() + "/m/").c_str());
        ASSERT_TRUE(g_qv2Model.m_bLoaded);
        EXPECT_EQ(modelHasAnim, c.frames > 0);
        EXPECT_EQ(g_qv2Model.m_bAnimLoaded, c.frames > 0);
        if (c.frames > 0) {
            EXPECT_EQ(g_animLoader.m_lNumFrames, c.frames);
            EXPECT_EQ(g_animLoader.m_szAnimName, (data / c.attached).string());
        }
        g_qv2Model.releaseData();
        g_animLoader.ReleaseData();
        FreeFilelist(numQV2AnimFiles, &qv2AnimFiles);
        FreeFilelist(numQV2ModelFiles, &qv2ModelFiles);
        numQV2AnimFiles = numQV2ModelFiles = 0;
    }
    o_qv2_anim = false;
    modelHasAnim = 0;
}

// A palette byte the palette does not hold draws with entry 0, as 255 does; an empty palette
// keeps the stored positions.
TEST_F(QV2ModelBinding, PaletteBytesOutsideThePaletteAndEmptyPalettes) {
    QV2ModelDesc desc = twoJointDesc();
    desc.largeVerts[0].palette[0] = 7;   // the first primitive's palette has one entry
    desc.largeVerts[0].weights[0] = 0.75f;
    desc.largeVerts[0].weights[1] = 0.25f;   // slot 1 is 255
    desc.largePrims[1].seqData1.clear();
    desc.largePrims[1].seqData2.clear();
    writeBytes(cwd_.path() / "palette.mdl", qv2ModelFileBytes(desc));
    qv2_model model((cwd_.path() / "palette.mdl").c_str());
    ASSERT_TRUE(model.m_bLoaded);
    QV2Pose pose;
    composeQV2Pose(model, pose, false, false);
    std::vector<Matrix4> palette;
    std::vector<qv2_large_vertex> unpacked;
    std::vector<Vector4> skinned;
    const qv2_vertex_data_long& first = model.m_largeSet.m_pPrims[0];
    buildQV2Palette(model, first, pose, palette);
    ASSERT_EQ(palette.size(), 1u);
    skinQV2LargePrimitive(model, first, palette, unpacked, skinned, true, false);
    const Vector3 stored(-5.0f, -5.0f, 0.0f);
    const Vector3 moved = mat4TransformPoint(palette[0], stored);
    EXPECT_NEAR(skinned[0].x, moved.x, 1e-4f);
    EXPECT_NEAR(skinned[0].y, moved.y, 1e-4f);
    EXPECT_NEAR(skinned[0].z, moved.z, 1e-4f);
    EXPECT_EQ(skinned[0].w, 1.0f);
    EXPECT_TRUE(contains(qvtest::readFile(cwd_.path() / "Error.txt"), "TERMINAL ERROR::: The matrix is out of range [7 255 255 255]"));

    const qv2_vertex_data_long& second = model.m_largeSet.m_pPrims[1];
    buildQV2Palette(model, second, pose, palette);
    skinQV2LargePrimitive(model, second, palette, unpacked, skinned, false, false);
    ASSERT_EQ(skinned.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(skinned[i].x, unpacked[i].position[0]);
        EXPECT_EQ(skinned[i].y, unpacked[i].position[1]);
        EXPECT_EQ(skinned[i].w, 1.0f);
    }
}

// Palette byte 255 stands for entry 0 whatever the palette holds, also when it holds an entry 255;
// any other byte takes its own entry when the palette holds it.
TEST_F(QV2ModelBinding, PaletteByte255IsEntryZeroInPalettesOfEverySize) {
    QV2ModelDesc desc = twoJointDesc();
    desc.largeVerts[0].palette[0] = 255;   // every slot 255, weights as stored
    desc.largeVerts[0].weights[0] = 0.5f;
    desc.largeVerts[0].weights[3] = 0.5f;
    desc.largeVerts[1].palette[0] = 254;   // 254 then three 255s
    desc.largeVerts[1].weights[0] = 0.5f;
    desc.largeVerts[1].weights[1] = 0.5f;
    writeBytes(cwd_.path() / "wide.mdl", qv2ModelFileBytes(desc));
    qv2_model model((cwd_.path() / "wide.mdl").c_str());
    ASSERT_TRUE(model.m_bLoaded);
    const qv2_vertex_data_long& first = model.m_largeSet.m_pPrims[0];
    const Vector3 stored0(-5.0f, -5.0f, 0.0f), stored1(5.0f, -5.0f, 0.0f);
    for (size_t entries : {size_t(1), size_t(255), size_t(256), size_t(300)}) {
        SCOPED_TRACE(testing::Message() << entries << " palette entries");
        std::vector<Matrix4> palette(entries);
        for (size_t e = 0; e < entries; ++e) palette[e].m[3] = 1.0f + static_cast<float>(e);   // x moved by e + 1
        std::vector<qv2_large_vertex> unpacked;
        std::vector<Vector4> skinned;
        skinQV2LargePrimitive(model, first, palette, unpacked, skinned, false, false);
        ASSERT_EQ(skinned.size(), 4u);
        const Vector3 zero0 = mat4TransformPoint(palette[0], stored0);
        EXPECT_NEAR(skinned[0].x, zero0.x, 1e-4f);
        EXPECT_NEAR(skinned[0].y, zero0.y, 1e-4f);
        const Vector3 zero1 = mat4TransformPoint(palette[0], stored1);
        const Vector3 own1 = mat4TransformPoint(palette[entries > 254 ? 254 : 0], stored1);
        EXPECT_NEAR(skinned[1].x, 0.5f * own1.x + 0.5f * zero1.x, 1e-4f);
        EXPECT_NEAR(skinned[1].y, zero1.y, 1e-4f);
    }
}

} // namespace
