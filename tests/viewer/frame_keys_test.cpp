// Frames of the real window with an edition-3 figure loaded, driven by real key events: what one
// press of the movement and model part keys does, and the text the overlay lines write, read back
// through GL feedback.
#include <GL/gl.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Kestrun/Camera/Camera.h"
#include "QV_initial_loader/Viewer/DataRelease.h"
#include "QV_initial_loader/Viewer/Overlay.h"
#include "QV_initial_loader/QV3_Actor/QV3ModelKeys.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/ViewerCore/KeyThrottle.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/Viewer/WindowContext.h"
#include "tests/qv2_loader/QV2Fixtures.h"
#include "tests/viewer/ViewerSuite.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3ArcWriter.h"

namespace {

constexpr int64_t kModelSize = 0x180000;   // large enough for the model scan to count the record

class ViewerKeys : public qvviewertest::ViewerSuite {
protected:
    static void SetUpTestSuite() {
        startViewer("d_fullscreen 0\n");
        if (::testing::Test::HasFatalFailure()) return;
        // Record 1 a figure with one animation of 12 frames, record 3 one without any.
        QV3ArcWriter a;
        a.addItem({1, 2, 3, 4});
        a.addItem(qv3ActorItemBytes(qv3FigureModel(101)), kModelSize);
        a.addItem(qv3FigureAnimItem(101, 12, 1.0f));
        a.addItem(qv3ActorItemBytes(qv3FigureModel(103)), kModelSize);
        a.addItem({5});
        archive_ = (viewer_->dataDir() / "chra.arc").string();
        ASSERT_TRUE(a.writeSparse(archive_));
    }

    void SetUp() override {
        ASSERT_NE(input_, nullptr);
        o_test_mode = false;
        qv2Mode = qv4Mode = 0;
        qv3Mode = 1;
        modelMode = 1;
        sceneMode = 0;
        keyThrottleActive = 0;
        mouseYaw = mousePitch = 0;
        input_->movePointer(512, 384);
        Load_QV3_ModelFile(archive_.c_str());
        ASSERT_GE(qv3ActorPrimitiveCount(), 2);
        ASSERT_TRUE(modelHasAnim);
    }

    void TearDown() override {
        o_test_mode = false;
        o_throttle_keys = 4.0f;
        qv3ModelPart = -1;
        DeleteAllData();
    }

    static void runFrames(int n, const std::function<void()>& after = [] {}) {
        qvviewertest::InProcessViewer::runFrames(n, after);
    }

    static inline std::string archive_;
};

TEST_F(ViewerKeys, PartKeysStepThroughTheFiguresParts) {
    o_throttle_keys = 1e-30f;
    const int32_t parts = qv3ActorPrimitiveCount();
    auto press = [&](unsigned long keysym) {
        keyThrottleActive = 0;
        input_->press(keysym);
        runFrames(1);
        input_->release(keysym);
        runFrames(1);
        return qv3ModelPart;
    };
    qv3ModelPart = -1;
    EXPECT_EQ(press(XK_Delete), 0);
    EXPECT_EQ(press(XK_Delete), 1);
    EXPECT_EQ(press(XK_Insert), 0);
    EXPECT_EQ(press(XK_Insert), parts - 1);   // below the first: the last
    EXPECT_EQ(press(XK_Delete), 0);           // past the last: the first
    EXPECT_EQ(press(XK_End), -1);
    EXPECT_EQ(press(XK_Insert), parts - 1);
}

// F5 and F6 step the frame once per animation interval while held, through the list's ends.
TEST_F(ViewerKeys, FrameKeysStepOncePerAnimationInterval) {
    struct Case {
        const char* name;
        unsigned long keysym;
        float rate;      // animation frames a second
        int32_t from, frames, to;
    };
    const Case cases[] = {
        {"F6 every frame", XK_F6, 1e9f, 0, 5, 5},
        {"F6 past the last", XK_F6, 1e9f, 10, 3, 1},
        {"F5 below the first", XK_F5, 1e9f, 1, 3, 10},
        {"F6 at an interval longer than the run", XK_F6, 1e-9f, 3, 12, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        o_anim_frame_rate = c.rate;
        curAnimFrame = c.from;
        runFrames(1);   // the time the frames before added is polled away
        curAnimFrame = c.from;
        input_->press(c.keysym);
        runFrames(c.frames);
        input_->release(c.keysym);
        o_anim_frame_rate = 1e-9f;
        runFrames(1);
        EXPECT_EQ(curAnimFrame, c.to);
    }
    o_anim_frame_rate = 24.0f;
    curAnimFrame = 0;
}

// Where a world point that lay straight ahead appears after a key moved the view: +x of eye
// space is the screen's right, -z its depth.
Vector3 seenFromTheView(const Vector3& point) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    viewCam.updateView();
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
    return Vector3(m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12],
                   m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13],
                   m[2] * point.x + m[6] * point.y + m[10] * point.z + m[14]);
}

// The arrows move the view: LEFT to the left, so what was ahead appears to the right; UP forward,
// so it comes nearer. Every view direction of the table gives the same answer on the screen.
TEST_F(ViewerKeys, ArrowKeysMoveTheViewTheirWayOnTheScreen) {
    struct Key {
        const char* name;
        unsigned long keysym;
        int screenX;   // sign of the point's move across the screen
        int depth;     // sign of its change of distance
    };
    const Key keys[] = {{"LEFT", XK_Left, 1, 0}, {"RIGHT", XK_Right, -1, 0}, {"UP", XK_Up, 0, -1}, {"DOWN", XK_Down, 0, 1}};
    o_throttle_keys = 4.0f;
    o_movementrate = 1.0f;
    for (int yaw : {0, 90, 200}) {
        for (const Key& key : keys) {
            SCOPED_TRACE(testing::Message() << key.name << " at yaw " << yaw);
            mouseYaw = yaw;
            viewCam.eye = Vector3(1.0f, 2.0f, 3.0f);
            runFrames(1);
            const Vector3 ahead = vec3Add(viewCam.eye, vec3Scale(vec3Sub(viewCam.target, viewCam.eye), 10.0f));
            const Vector3 before = seenFromTheView(ahead);
            input_->press(key.keysym);
            runFrames(6);
            input_->release(key.keysym);
            runFrames(1);
            const Vector3 after = seenFromTheView(ahead);
            const float across = after.x - before.x, farther = before.z - after.z;
            if (key.screenX != 0) {
                EXPECT_GT(across * static_cast<float>(key.screenX), 1e-4f);
                EXPECT_NEAR(farther, 0.0f, 1e-3f);
            } else {
                EXPECT_GT(farther * static_cast<float>(key.depth), 1e-4f);
                EXPECT_NEAR(across, 0.0f, 1e-3f);
            }
        }
    }
    mouseYaw = 0;
    viewCam.eye = Vector3(0.0f, 0.0f, 0.0f);
}

// The text of every overlay line a call draws, by its height on the screen (top first): while
// it runs, each font list writes its character as a pass-through token followed by a bitmap
// token holding the raster position.
std::map<int, std::string, std::greater<int>> overlayLines(const std::function<void()>& draw) {
    static const GLubyte kDot = 0x80;
    for (GLuint c = 0; c < static_cast<GLuint>(kFontLists); ++c) {
        glNewList(fontBase + c, GL_COMPILE);
        glPassThrough(static_cast<GLfloat>(c));
        glBitmap(1, 1, 0, 0, 0, 0, &kDot);
        glEndList();
    }
    std::vector<GLfloat> buffer(1 << 22);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    glDeleteLists(fontBase, kFontLists);
    BuildFont();
    EXPECT_GE(used, 0) << "feedback buffer too small";
    std::map<int, std::string, std::greater<int>> lines;
    int pending = -1;
    for (GLint i = 0; i < used;) {
        const GLint token = static_cast<GLint>(buffer[static_cast<size_t>(i++)]);
        switch (token) {
        case GL_PASS_THROUGH_TOKEN: pending = static_cast<int>(buffer[static_cast<size_t>(i++)]); break;
        case GL_BITMAP_TOKEN:
            if (pending >= 0) lines[static_cast<int>(buffer[static_cast<size_t>(i + 1)])] += static_cast<char>(pending);
            pending = -1;
            i += 2;
            break;
        case GL_POINT_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN: i += 2; break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN: i += 4; break;
        case GL_POLYGON_TOKEN: i += 1 + 2 * static_cast<GLint>(buffer[static_cast<size_t>(i)]); break;
        default: ADD_FAILURE() << "unknown feedback token " << token; return lines;
        }
    }
    return lines;
}

std::string lineStarting(const std::map<int, std::string, std::greater<int>>& lines, const std::string& head) {
    for (const auto& [height, text] : lines)
        if (text.rfind(head, 0) == 0) return text;
    return "(no line starting \"" + head + "\")";
}

// The frame line counts frames from one, the part line parts from zero, each with its total.
TEST_F(ViewerKeys, FrameAndPartLinesShowTheNumbersShown) {
    const long parts = qv3ActorPrimitiveCount();
    ASSERT_EQ(animFrameCount(), 12);
    auto frame = [] { runFrames(1); };
    const std::string ofParts = " of " + std::to_string(parts - 1);
    struct Case {
        uint8_t animation;
        int32_t frame, part;
        std::string line;
    };
    const Case cases[] = {
        {1, 0, -1, "Cur Frame: 1 of 12"},
        {1, 11, -1, "Cur Frame: 12 of 12"},
        {1, 4, 0, "Cur Frame: 5 of 12   ModelPart: 0" + ofParts},
        {1, 4, static_cast<int32_t>(parts - 1), "Cur Frame: 5 of 12   ModelPart: " + std::to_string(parts - 1) + ofParts},
        {0, 4, -1, "No Animation For Model"},
        {0, 4, 1, "No Animation For Model   ModelPart: 1" + ofParts},
    };
    const std::string heads[] = {"Cur Frame", "No Animation"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        modelHasAnim = c.animation;
        curAnimFrame = c.frame;
        qv3ModelPart = c.part;
        const auto lines = overlayLines(frame);
        EXPECT_EQ(lineStarting(lines, heads[c.animation ? 0 : 1]), c.line);
        EXPECT_EQ(lineStarting(lines, heads[c.animation ? 1 : 0]).rfind("(no line", 0), 0u);
        // The lines of every frame.
        EXPECT_EQ(lineStarting(lines, "Tex In Mem"), "Tex In Mem: 004");   // the figure's four
        EXPECT_EQ(lineStarting(lines, "Hold"), "Hold 'HOME' For Help");
        EXPECT_EQ(lineStarting(lines, "FPS"), std::string(fpsText));
    }
    // The help screen while HOME is held names the frame keys only for a figure with an animation.
    for (uint8_t animation : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "help, animation " << int(animation));
        modelHasAnim = animation;
        input_->press(XK_Home);
        const auto lines = overlayLines(frame);
        input_->release(XK_Home);
        runFrames(1);
        EXPECT_EQ(lineStarting(lines, "     - - -"), "     - - - H E L P - - -    ");
        EXPECT_EQ(lineStarting(lines, "F3"), animation ? "F3  - Load Next Anim File" : "F3  - Toggle Debug Log");
        EXPECT_EQ(lineStarting(lines, animation ? "F5" : "F7"),
                  animation ? "F5  - Decrease Frame Num" : "F7  - Toggle Static Prim Draw");
        EXPECT_EQ(lineStarting(lines, animation ? "F6" : "F8"),
                  animation ? "F6  - Increase Frame Num" : "F8  - Toggle Var Prim Draw");
        EXPECT_EQ(lineStarting(lines, "L/R SHFT"), "L/R SHFT - Cycle Through Models/Levels");
    }
    modelHasAnim = 1;
    curAnimFrame = 0;
}

// The status line names the archive and the model a key showed.
TEST_F(ViewerKeys, StatusLineNamesTheModelShown) {
    numQV3ModelFiles = GetDirectoryFilelist((viewer_->dataDir().string() + "/").c_str(), "chr*.arc", &qv3ModelFiles);
    ASSERT_EQ(numQV3ModelFiles, 1);
    curQV3ModelFile = 0;
    ASSERT_EQ(curQV3Model, 1);
    o_throttle_keys = 1e-30f;
    input_->press(XK_Shift_R);
    runFrames(1);
    input_->release(XK_Shift_R);
    const auto lines = overlayLines([] { runFrames(1); });
    EXPECT_EQ(curQV3Model, 3);   // record 2 is the animation
    EXPECT_EQ(lineStarting(lines, "FILE"),
              "FILE: " + std::string(qv3ModelFiles[0]) + "  SCENE: 3 of " + std::to_string(maxQV3Model - 1));
    EXPECT_NE(std::string(qv3ModelFiles[0]).find("chra.arc"), std::string::npos);
    DeleteAllFileLists();
}

// The DRAW line shows in the model view while either kind of transformed primitive is hidden,
// F12's line outside it; test mode adds the line of its decoding switches.
TEST_F(ViewerKeys, SwitchLinesShowTheirSwitches) {
    auto frame = [] { runFrames(1); };
    struct Case {
        uint8_t drawStatic, drawVar, matrices, modelView;
        const char* head;
        const char* line;   // null: no line starts with head
    };
    const Case cases[] = {
        {0, 1, 0, 1, "DRAW", "DRAW: Odd Trans:  No   Even Trans: Yes"},
        {1, 0, 0, 1, "DRAW", "DRAW: Odd Trans: Yes   Even Trans: No"},
        {1, 1, 0, 1, "DRAW", nullptr},
        {1, 1, 1, 1, "Displaying", nullptr},
        {1, 1, 1, 0, "Displaying", "Displaying Matricies"},
        {1, 1, 0, 0, "Displaying", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.head << " static " << int(c.drawStatic) << " var " << int(c.drawVar)
                                        << " matrices " << int(c.matrices) << " model view " << int(c.modelView));
        drawStaticPrims = c.drawStatic;
        drawVarPrims = c.drawVar;
        displayMatrices = c.matrices;
        // Outside the model view, edition 4 with nothing loaded.
        modelMode = qv3Mode = c.modelView;
        qv4Mode = c.modelView ? 0 : 1;
        const std::string line = lineStarting(overlayLines(frame), c.head);
        if (c.line) EXPECT_EQ(line, c.line);
        else EXPECT_EQ(line.rfind("(no line", 0), 0u) << line;
    }
    displayMatrices = 0;
    qv4Mode = 0;
    qv3Mode = modelMode = 1;

    o_test_mode = true;
    testSwap8 = 1;
    testUse1st0 = 1;
    EXPECT_EQ(lineStarting(overlayLines(frame), "Tests"),
              "Tests: Trnsps 0: N  8: N   Swap 0: N  8: Y   Use1st 0: Y  8: N");
    testSwap8 = testUse1st0 = 0;
    o_test_mode = false;
}

// An edition-2 level with groups shows its DRAW line in every frame; F7 alone hides the static
// primitives, F8 alone the variable ones, and the line says which.
TEST_F(ViewerKeys, Edition2DrawLineShowsWhatF7AndF8Switched) {
    DeleteAllData();
    const std::filesystem::path dir = viewer_->dataDir() / "drawline";
    qv2test::writeBytes(dir / "grouped.map", qv2MapBytes(qv2test::blockMap(1, 0, 1, 0x301)));
    qv3Mode = modelMode = 0;
    qv2Mode = sceneMode = 1;
    o_throttle_keys = 0.0f;   // every frame polls: a key held through one frame acts once
    Load_QV2_SceneFile((dir.string() + "/").c_str());
    ASSERT_TRUE(qv2SceneHasGroups());
    auto frame = [] { runFrames(1); };
    auto tapInAFrame = [this](unsigned long key) {
        input_->press(key);
        runFrames(1);
        input_->release(key);
    };
    EXPECT_EQ(lineStarting(overlayLines(frame), "DRAW"), "DRAW: Static Prim: Yes   Var Prim: Yes");
    struct Case {
        unsigned long key;
        const char* line;
    };
    for (const Case& c : {Case{XK_F7, "DRAW: Static Prim:  No   Var Prim: Yes"}, Case{XK_F8, "DRAW: Static Prim: Yes   Var Prim: No"}}) {
        SCOPED_TRACE(c.key == XK_F7 ? "F7" : "F8");
        tapInAFrame(c.key);
        EXPECT_EQ(lineStarting(overlayLines(frame), "DRAW"), c.line);
        tapInAFrame(c.key);
        EXPECT_EQ(drawStaticPrims, 1);
        EXPECT_EQ(drawVarPrims, 1);
    }
    DeleteAllData();
    qv2Mode = sceneMode = 0;
    std::filesystem::remove_all(dir);
}

} // namespace
