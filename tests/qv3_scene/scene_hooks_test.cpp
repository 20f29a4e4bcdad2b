// The edition-3 level loader and keys inside the viewer's own window: the camera placed from a
// scene (and not from a position that is not finite), the status line, one key poll giving one
// step in single- and multi-level mode, and the textures a dropped scene takes along.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "Kestrun/Camera/Camera.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV3_Archive/ArchiveLimits.h"
#include "QV_initial_loader/QV3_Scene/QV3SceneHooks.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "QV_initial_loader/Viewer/DataRelease.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/Viewer/Overlay.h"
#include "QV_initial_loader/Viewer/Startup.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "platform/win32.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/InProcessViewer.h"
#include "tools/sample_data/SampleTree.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV3ArcWriter.h"
#include "tools/writers/QV3SceneWriter.h"

namespace {

constexpr int64_t kSceneItem = 0x100000 + 0x10;

// Scene number n: its base matrix moved by (n, 2n, 3n), its second primitive's box corner at
// (10n, 20, -5), one local texture.
QV3Scene numberedScene(int n) {
    QV3Scene scene;
    scene.baseMatrix[12] = static_cast<float>(n);
    scene.baseMatrix[13] = static_cast<float>(2 * n);
    scene.baseMatrix[14] = static_cast<float>(3 * n);
    scene.localTextures = {qv3UniformTexture32(2, 2, 1, 2, static_cast<uint8_t>(n), 255)};
    QV3ScenePrim first;
    first.tex = QV3SceneTexSelect{};
    first.verts = qv3SceneQuad(0, 0, 1, 1, 0);
    QV3ScenePrim second;
    second.verts = qv3SceneQuad(10.0f * n, 20, 10.0f * n + 4, 24, -5);
    scene.prims = {first, second};
    return scene;
}

class SceneHooks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        viewer_ = new qvviewertest::InProcessViewer;
        const std::string failure = viewer_->start("d_fullscreen 0\n");
        ASSERT_TRUE(failure.empty()) << failure;
    }
    static void TearDownTestSuite() {
        viewer_->stop();
        delete viewer_;
    }
    void TearDown() override {
        releaseQV3SceneSlots();
        for (int32_t i = static_cast<int32_t>(g_texMgr.textures.size()) - 1; i >= 0; --i) g_texMgr.DeleteTextureAt(i);
        DeleteAllFileLists();
    }

    // Writes the archive into the data directory and lists it as the start does; its path.
    std::string listArchive(const char* name, const QV3ArcWriter& arc) {
        const std::string path = (viewer_->dataDir() / name).string();
        EXPECT_TRUE(arc.writeSparse(path));
        DeleteAllFileLists();
        buildStartupLists();
        for (LONG i = 0; i < numQV3SceneFiles; ++i)
            if (path == qv3SceneFiles[i]) curQV3SceneFile = i;
        for (LONG i = 0; i < numQV3ModelFiles; ++i)
            if (path == qv3ModelFiles[i]) curQV3ModelFile = i;
        const bool model = std::string(name).rfind("chr", 0) == 0;
        EXPECT_EQ(path, model ? qv3ModelFiles[curQV3ModelFile] : qv3SceneFiles[curQV3SceneFile]);
        return path;
    }

    // One poll of the key handler with the key held: what a single throttled poll does.
    static void pollWith(unsigned long key, void (*handler)() = Process_QV3_SceneKeyInput) {
        viewer_->input().press(key);
        MSG message;
        PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
        handler();
        viewer_->input().release(key);
        PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
    }

    static std::string log() { return qvtest::readFile(viewer_->cwd() / "Error.txt"); }

    // Loads the listed multi-level archive with that many level slots.
    static void loadMultiLevel(const std::string& path, int32_t slots) {
        const int32_t savedSlots = o_num_scenes;
        o_num_scenes = slots;
        Load_QV3_SceneFile(path.c_str());
        o_num_scenes = savedSlots;
    }

    static qvviewertest::InProcessViewer* viewer_;
};

qvviewertest::InProcessViewer* SceneHooks::viewer_ = nullptr;

GLuint textureNamed(const std::string& name) {
    for (const TexRecord& r : g_texMgr.textures)
        if (r.name == name) return r.id;
    return 0;
}

} // namespace

TEST_F(SceneHooks, CameraAndStatusLineFollowTheSceneAndOnePollIsOneStep) {
    QV3ArcWriter arc;
    arc.addItem(std::vector<uint8_t>(64, 0), kSceneItem);   // record 0 holds no scene
    for (int n = 1; n <= 3; ++n) arc.addItem(qv3SceneBytes(numberedScene(n)), kSceneItem);
    const std::string path = listArchive("bgaa.arc", arc);

    Load_QV3_SceneFile(path.c_str());
    ASSERT_EQ(numSceneSlots, 1);
    ASSERT_NE(qv3SceneSlots[0], nullptr);
    EXPECT_EQ(curQV3Scene, 1);
    // The eye is (0.1 (B.x + T.x), -0.1 (B.y + T.y), -0.1 (B.z + T.z)).
    EXPECT_FLOAT_EQ(viewCam.eye.x, 0.1f * (10 + 1));
    EXPECT_FLOAT_EQ(viewCam.eye.y, -0.1f * (20 + 2));
    EXPECT_FLOAT_EQ(viewCam.eye.z, -0.1f * (-5 + 3));
    EXPECT_NE(log().find("viewCam [1.100000 -2.200000 0.200000]"), std::string::npos) << log();
    Process_QV3_SceneKeyInput();
    EXPECT_EQ(std::string(statusLine), "FILE: " + path + "  SCENE: 1 of [1 - 3]");

    pollWith(XK_Shift_R);
    EXPECT_EQ(curQV3Scene, 2);
    EXPECT_EQ(qv3SceneSlots[0]->sceneOffset, arc.itemOffset(2));
    EXPECT_FLOAT_EQ(viewCam.eye.x, 0.1f * (20 + 2));
    EXPECT_EQ(std::string(statusLine), "FILE: " + path + "  SCENE: 2 of [1 - 3]");
    pollWith(XK_Shift_L);
    EXPECT_EQ(curQV3Scene, 1);
    EXPECT_EQ(qv3SceneSlots[0]->sceneOffset, arc.itemOffset(1));
    // Single-level mode: the dropped scene took every texture along, the new one brought its own.
    ASSERT_EQ(g_texMgr.textures.size(), 1u);
    EXPECT_EQ(g_texMgr.textures[0].name, std::to_string(arc.itemOffset(1)) + "_3_0");
}

TEST_F(SceneHooks, APositionThatIsNotFiniteLeavesTheCameraWhereItWas) {
    QV3Scene nan = numberedScene(1);
    nan.prims[1].verts[0].x = std::numeric_limits<float>::quiet_NaN();
    QV3Scene inf = numberedScene(2);
    inf.baseMatrix[14] = std::numeric_limits<float>::infinity();
    QV3ArcWriter arc;
    arc.addItem(qv3SceneBytes(nan), kSceneItem);
    arc.addItem(qv3SceneBytes(inf), kSceneItem);
    arc.addItem(qv3SceneBytes(numberedScene(3)), kSceneItem);
    const std::string path = listArchive("bgnf.arc", arc);

    viewCam.eye = Vector3(7, 8, 9);
    Load_QV3_SceneFile(path.c_str());
    ASSERT_NE(qv3SceneSlots[0], nullptr);
    EXPECT_EQ(viewCam.eye.x, 7);
    EXPECT_EQ(viewCam.eye.y, 8);
    EXPECT_EQ(viewCam.eye.z, 9);
    EXPECT_NE(log().find("viewCam - NOTE: The scene's position is not finite - the camera stays where it was"),
              std::string::npos);
    pollWith(XK_Shift_R);
    ASSERT_EQ(curQV3Scene, 1);
    EXPECT_EQ(viewCam.eye.z, 9);
    pollWith(XK_Shift_R);
    ASSERT_EQ(curQV3Scene, 2);
    EXPECT_FLOAT_EQ(viewCam.eye.x, 0.1f * (30 + 3));
}

TEST_F(SceneHooks, MultiLevelStepMovesEverySlotByOneAndDropsTexturesByPrefix) {
    // Three scenes; the first one's offset is a prefix of the second's ("80", "8000000"), so
    // dropping the first takes the second's textures too; the third's stay.
    QV3ArcWriter arc;
    arc.addItem(qv3SceneBytes(numberedScene(1)), kSceneItem);
    arc.addItem({}, 8000000 - (80 + ((kSceneItem + 15) & ~15)));
    arc.addItem(qv3SceneBytes(numberedScene(2)), kSceneItem);
    arc.addItem(qv3SceneBytes(numberedScene(3)), kSceneItem);
    ASSERT_EQ(arc.itemOffset(0), 80);
    ASSERT_EQ(arc.itemOffset(2), 8000000);
    const std::string path = listArchive("bgcc.arc", arc);
    loadMultiLevel(path, 3);
    ASSERT_EQ(numSceneSlots, 3);
    ASSERT_TRUE(qv3SceneSlots[0] && qv3SceneSlots[1] && qv3SceneSlots[2]);
    EXPECT_EQ(qv3SceneSlots[1]->sceneOffset, 8000000);   // record 1 holds no scene: skipped
    const std::string third = std::to_string(arc.itemOffset(3)) + "_3_0";
    const GLuint thirdTexture = textureNamed(third);
    ASSERT_NE(thirdTexture, 0u);
    ASSERT_NE(textureNamed("8000000_3_0"), 0u);

    pollWith(XK_Shift_R);
    EXPECT_EQ(curQV3Scene, 1);
    EXPECT_EQ(qv3SceneSlots[0]->sceneOffset, 8000000);
    EXPECT_EQ(qv3SceneSlots[1]->sceneOffset, arc.itemOffset(3));
    // The last slot tried scene 1 + 3 - 1 = 3 once.
    ASSERT_NE(qv3SceneSlots[2], nullptr);
    EXPECT_EQ(qv3SceneSlots[2]->sceneOffset, arc.itemOffset(3));
    EXPECT_EQ(textureNamed("80_3_0"), 0u);
    EXPECT_EQ(textureNamed("8000000_3_0"), 0u);
    EXPECT_EQ(textureNamed(third), thirdTexture);
    EXPECT_EQ(std::string(statusLine), "FILE: " + path + "  SCENE: 1 of [0 - 3]");
}

// A multi-level archive of 30 scenes with nine records between each that hold none: the load
// passes all 270 and fills every slot.
TEST_F(SceneHooks, MultiLevelLoadFillsEverySlotPastRecordsThatHoldNoScene) {
    QV3ArcWriter arc;
    const int32_t nothing = arc.addItem(std::vector<uint8_t>(400, 0));
    for (int n = 0; n < 30; ++n) {
        arc.addItem(qv3SceneBytes(numberedScene(n + 1)), kSceneItem);
        for (int i = 0; i < 9; ++i) arc.addEmpty();
    }
    for (int n = 0; n < 30; ++n)
        for (int i = 0; i < 9; ++i) arc.setRecord(2 + 10 * n + i, static_cast<int32_t>(arc.itemOffset(nothing)), 400);
    const std::string path = listArchive("bgcc.arc", arc);
    loadMultiLevel(path, 30);
    ASSERT_EQ(numSceneSlots, 30);
    for (int32_t n = 0; n < 30; ++n) {
        ASSERT_NE(qv3SceneSlots[n], nullptr) << n;
        EXPECT_EQ(qv3SceneSlots[n]->sceneOffset, arc.itemOffset(1 + 10 * n)) << n;
    }
}

// A setting of billions gets the archive's scene numbers and kSpareSceneSlots more (once 2^31
// pointers, 16 GiB).
TEST_F(SceneHooks, AHugeSlotSettingAllocatesNoMoreThanTheSceneNumbersAndTheSpares) {
    QV3ArcWriter arc;
    for (int n = 1; n <= 3; ++n) arc.addItem(qv3SceneBytes(numberedScene(n)), kSceneItem);
    const std::string path = listArchive("bgcc.arc", arc);
    const int32_t savedSlots = o_num_scenes;
    o_num_scenes = INT32_MAX;
    Load_QV3_SceneFile(path.c_str());
    o_num_scenes = savedSlots;
    ASSERT_EQ(numSceneSlots, 3 + kSpareSceneSlots);
    for (int32_t n = 0; n < 3; ++n) ASSERT_NE(qv3SceneSlots[n], nullptr) << n;
    EXPECT_EQ(qv3SceneSlots[3], nullptr);
    pollWith(XK_Shift_R);
    EXPECT_EQ(curQV3Scene, 1);
    EXPECT_EQ(qv3SceneSlots[0]->sceneOffset, arc.itemOffset(1));
}

// The sample archives with empty slots added at the end, before the first item or one behind the
// first item and the rest at the end. Every read of the index an operation makes warns of each
// empty slot again (the range scans, each try after its banner, each shared-texture search, the
// animation search), however often the action reads it.
TEST_F(SceneHooks, EveryReadOfAnActionWarnsOfTheEmptySlotsAgain) {
    enum class Slots { Last, First, OneBehindTheFirstItem };
    struct Shape {
        const char* archive;
        int empties;
        Slots slots;
        bool rightShift;   // a right SHIFT after the load
        size_t warnings;   // the reads' warnings: reads x empty slots
        size_t tries;      // banners of scene or model tries
    } shapes[] = {
        // load: the two scans, scene 1, two texture searches; SHIFT: scene 2 and its two searches.
        {"bgaa.arc", 2, Slots::Last, true, 8 * 2, 2},
        {"bgaa.arc", 2, Slots::First, true, 8 * 2, 2},
        // the scans, scenes 1 to 4 and four searches, the fifth slot's tries of records 5 to 8.
        {"bgcc.arc", 3, Slots::Last, false, 14 * 3, 8},
        {"bgcc.arc", 30, Slots::Last, false, 41 * 30, 35},
        // load: the scans, model 2 and its animation search; SHIFT: models 3 and 4, the search.
        {"chrb.arc", 2, Slots::First, true, 7 * 2, 3},
        // the empty slots behind the last model: SHIFT tries models 1 and 2.
        {"chrb.arc", 2, Slots::Last, true, 7 * 2, 3},
        // one empty slot between the two models: SHIFT tries it, the animation behind it and the
        // second model, one number more.
        {"chrb.arc", 2, Slots::OneBehindTheFirstItem, true, 8 * 2, 4},
    };
    for (const Shape& shape : shapes) {
        const char* placement = shape.slots == Slots::Last    ? " last"
                                : shape.slots == Slots::First ? " first"
                                                              : " one behind the first item";
        SCOPED_TRACE(testing::Message() << shape.archive << " + " << shape.empties << placement);
        const bool model = std::string(shape.archive).rfind("chr", 0) == 0;
        QV3ArcWriter arc = model ? qv3SampleActorArchive(shape.archive) : qv3SampleSceneArchive(shape.archive);
        for (int i = 0; i < shape.empties; ++i) {
            if (shape.slots == Slots::First)
                arc.insertEmpty(0);
            else if (shape.slots == Slots::OneBehindTheFirstItem && i == 0)
                arc.insertEmpty(1);
            else
                arc.addEmpty();
        }
        const std::string path = listArchive(shape.archive, arc);
        const size_t before = log().size();
        if (model) {
            Load_QV3_ModelFile(path.c_str());
            if (shape.rightShift) pollWith(XK_Shift_R, Process_QV3_ModelKeyInput);
        } else {
            loadMultiLevel(path, 30);
            if (shape.rightShift) pollWith(XK_Shift_R);
        }
        const std::string lines = log().substr(before);
        EXPECT_EQ(qvtest::occurrences(lines, "is invalid (0) - Setting data to 0"), shape.warnings) << lines;
        EXPECT_EQ(qvtest::occurrences(lines, model ? "QV3_Actor::loadModel - Loading '" : "SceneMap::loadArcScene - Loading '"),
                  shape.tries);
        EXPECT_EQ(lines.find("further lines of"), std::string::npos);
        releaseQV3SceneSlots();
        DeleteAllData();
    }
    // A try's warnings follow its banner and come before its lookup's line.
    const std::string lines = log();
    const size_t banner = lines.rfind("Loading '" + (viewer_->dataDir() / "bgcc.arc").string() + "' - scene # 6\n");
    ASSERT_NE(banner, std::string::npos);
    const size_t lookup = lines.find("Index number 6 - Data doesn't exist or is empty", banner);
    ASSERT_NE(lookup, std::string::npos);
    const std::string between = lines.substr(banner, lookup - banner);
    EXPECT_EQ(qvtest::occurrences(between, "is invalid (0)"), 30u);
    EXPECT_LT(between.find("WARNING: Offset 6 is invalid"), between.find("WARNING: Offset 35 is invalid"));
}

// One right SHIFT over a run of 256 empty slots already reaches the action's bound: its tries of
// the 256 slots, of the next scene and that scene's two texture searches read the index 259 times,
// 66,304 warnings, of which the first 65,536 are written and the rest counted in one line.
TEST_F(SceneHooks, ARightShiftOver256EmptySlotsReachesTheWarningsBoundOfAnAction) {
    ASSERT_EQ(kMaxArcIndexWarnings, 65536);
    QV3ArcWriter arc = qv3SampleSceneArchive("bgaa.arc");
    for (int i = 0; i < 256; ++i) arc.insertEmpty(2);   // behind scene 1
    const std::string path = listArchive("bgaa.arc", arc);
    Load_QV3_SceneFile(path.c_str());
    ASSERT_EQ(curQV3Scene, 1);
    const size_t before = log().size();
    pollWith(XK_Shift_R);
    EXPECT_EQ(curQV3Scene, 258);
    const std::string lines = log().substr(before);
    EXPECT_EQ(qvtest::occurrences(lines, "is invalid (0) - Setting data to 0"), 65536u);
    EXPECT_EQ(qvtest::occurrences(lines, "further lines of"), 1u);
    EXPECT_NE(lines.find("ArcArchive '" + path + "' - NOTE: 768 further lines of index warnings were not written\n"),
              std::string::npos)
        << lines.substr(lines.size() > 2000 ? lines.size() - 2000 : 0);
}

// Every number a key tries is another record of the index, so the index bounds the tries: a key
// passes any number of records that hold no scene.
TEST_F(SceneHooks, AKeyPassesEveryRecordThatHoldsNoSceneToTheNext) {
    // A scene, 300 records that hold none, a scene.
    QV3ArcWriter arc;
    arc.addItem(qv3SceneBytes(numberedScene(1)), kSceneItem);
    const int32_t nothing = arc.addItem(std::vector<uint8_t>(400, 0));
    for (int i = 1; i < 300; ++i) arc.addEmpty();
    for (int i = 1; i < 300; ++i) arc.setRecord(nothing + i, static_cast<int32_t>(arc.itemOffset(nothing)), 400);
    arc.addItem(qv3SceneBytes(numberedScene(2)), kSceneItem);
    const std::string path = listArchive("bgfar.arc", arc);
    Load_QV3_SceneFile(path.c_str());
    ASSERT_EQ(curQV3Scene, 0);
    pollWith(XK_Shift_R);
    EXPECT_EQ(curQV3Scene, 301);
    ASSERT_NE(qv3SceneSlots[0], nullptr);
    EXPECT_EQ(qv3SceneSlots[0]->sceneOffset, arc.itemOffset(301));
    EXPECT_EQ(log().find("no further one is tried"), std::string::npos);
}
