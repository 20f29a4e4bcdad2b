// Frames of the real window, driven through the message queue with real key and pointer events:
// the edition and view switches, mouse look, and what the overlay puts on the screen.
#include <GL/gl.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Kestrun/Camera/Camera.h"
#include "Kestrun/Log/LogWriter.h"
#include "QV_initial_loader/Viewer/DataRelease.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/ViewerCore/FrameCounter.h"
#include "QV_initial_loader/Viewer/FrameLoop.h"
#include "QV_initial_loader/ViewerCore/KeyThrottle.h"
#include "QV_initial_loader/Viewer/Overlay.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/Viewer/WindowContext.h"
#include "platform/win32.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/SampleDataLists.h"
#include "tests/viewer/ViewerSuite.h"

namespace fs = std::filesystem;
using qvviewertest::listSampleData;

namespace {

// One window and context for the whole program, as the viewer has.
class ViewerWindow : public qvviewertest::ViewerSuite {
protected:
    static void SetUpTestSuite() { startViewer("d_fullscreen 0\n"); }

    void SetUp() override {
        o_test_mode = false;
        qv4Mode = 1;   // an edition with nothing loaded: its keys and draw do nothing
        keyThrottleActive = 0;
    }

    template <typename After>
    static void runFrames(int n, After after) {
        qvviewertest::InProcessViewer::runFrames(n, after);
    }
    static void runFrames(int n) { qvviewertest::InProcessViewer::runFrames(n); }
};

// One frame with the key held, the throttle idle before and long after, so the key acts once.
void frameWithKeyHeld(qvtest::FakeInput& input, unsigned long keysym, void (*runOneFrame)()) {
    o_throttle_keys = 1e-30f;
    keyThrottleActive = 0;
    input.press(keysym);
    runOneFrame();
    input.release(keysym);
    o_throttle_keys = 4.0f;
}

TEST_F(ViewerWindow, EditionAndViewSwitchesFollowTheirLists) {
    // The sample data: every switch below loads a real file.
    listSampleData(viewer_->cwd() / "switch-data");
    if (HasFatalFailure()) return;

    // As after an edition-4 start: no view flag, and F11 refused while auxModeModel is set.
    qv2Mode = qv3Mode = 0;
    qv4Mode = 1;
    sceneMode = modelMode = 0;
    auxModeModel = 1;
    badDirCount = 1;
    struct Step {
        const char* name;
        unsigned long key;
        uint8_t qv2, qv3, qv4, scene, model;
    };
    const Step steps[] = {
        {"F4 without a view flag does nothing", XK_F4, 0, 0, 1, 0, 0},
        {"F9 loads an edition-2 level", XK_F9, 1, 0, 0, 0, 0},
        {"F9 again does nothing", XK_F9, 1, 0, 0, 0, 0},
        {"F10 switches to edition 3", XK_F10, 0, 1, 0, 0, 0},
        {"F11 refused after an edition-4 start", XK_F11, 0, 1, 0, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        frameWithKeyHeld(*input_, step.key, [] { runFrames(1); });
        EXPECT_EQ(qv2Mode, step.qv2);
        EXPECT_EQ(qv3Mode, step.qv3);
        EXPECT_EQ(qv4Mode, step.qv4);
        EXPECT_EQ(sceneMode, step.scene);
        EXPECT_EQ(modelMode, step.model);
    }
    EXPECT_EQ(badDirCount, 0);
    auxModeModel = 0;
    frameWithKeyHeld(*input_, XK_F11, [] { runFrames(1); });
    EXPECT_EQ(qv4Mode, 1);
    EXPECT_EQ(qv3Mode, 0);
    qv3Mode = 1;
    qv4Mode = 0;

    // F4 swaps the views of edition 3 both ways, since both its lists have entries.
    sceneMode = 1;
    frameWithKeyHeld(*input_, XK_F4, [] { runFrames(1); });
    EXPECT_EQ(modelMode, 1);
    EXPECT_EQ(sceneMode, 0);
    frameWithKeyHeld(*input_, XK_F4, [] { runFrames(1); });
    EXPECT_EQ(sceneMode, 1);
    EXPECT_EQ(modelMode, 0);

    // Edition 2 has no model directories: F4 there does nothing.
    qv2Mode = 1;
    qv3Mode = 0;
    frameWithKeyHeld(*input_, XK_F4, [] { runFrames(1); });
    EXPECT_EQ(sceneMode, 1);
    EXPECT_EQ(modelMode, 0);

    DeleteAllData();
    DeleteAllFileLists();
    qv2Mode = qv3Mode = sceneMode = modelMode = auxModeModel = 0;
}

TEST_F(ViewerWindow, DigitCharactersChooseTheFrameComposition) {
    struct Case {
        bool testMode;
        WPARAM digit;
        int32_t expected;
    };
    const Case cases[] = {{false, '4', 4}, {false, '5', 5}, {false, '1', 5}, {true, '1', 1}, {true, '9', 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "test mode " << c.testMode << ", '" << static_cast<char>(c.digit) << "'");
        o_test_mode = c.testMode;
        EXPECT_EQ(WndProc(mainWindow, WM_CHAR, c.digit, 0), 0);
        EXPECT_EQ(animTestMode, c.expected);
    }
    o_test_mode = false;
    animTestMode = 1;
}

TEST_F(ViewerWindow, MouseLookClampsPitchAndWrapsYaw) {
    mouseLookStarted = 1;   // as after the first frame, also when this test runs alone
    mouseYaw = 0;
    mousePitch = 0;
    for (int i = 0; i < 4; ++i) {
        input_->movePointer(512, 767);   // far down: pitch grows by 383 a frame
        runFrames(1);
        EXPECT_EQ(mousePitch, 89);
    }
    input_->movePointer(512, 0);   // far up: 89 - 384 stops at -89
    runFrames(1);
    EXPECT_EQ(mousePitch, -89);

    int expectedYaw = mouseYaw;
    for (int i = 0; i < 3; ++i) {
        input_->movePointer(0, 384);   // far left: yaw grows by 512 a frame
        runFrames(1);
        expectedYaw = (expectedYaw + 512) % 360;
        EXPECT_EQ(mouseYaw, expectedYaw);
    }
    mouseYaw = 0;
    mousePitch = 0;
    input_->movePointer(512, 384);
    runFrames(1);
}

TEST_F(ViewerWindow, TestModeScreenShowsTheFrameRateLineAndTheAxes) {
    o_test_mode = true;
    qv4Mode = 0;
    mouseYaw = 30;
    mousePitch = 20;
    viewCam.eye = Vector3(-10.0f, 10.0f, -40.0f);
    input_->movePointer(512, 384);
    // A renderer leaves a blue texture bound with texturing on: the text stays white all the same.
    GLuint blue = 0;
    const uint8_t texel[4] = {0, 0, 255, 255};
    glGenTextures(1, &blue);
    glBindTexture(GL_TEXTURE_2D, blue);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glEnable(GL_TEXTURE_2D);
    runFrames(5);
    glDeleteTextures(1, &blue);

    // The FPS line's baseline is 708 of 768 up: its glyphs fill rows 40 to 60 from the top.
    const int white = input_->countPixels(0, 40, 200, 22, 255, 255, 255, 40);
    EXPECT_GT(white, 40);
    EXPECT_GT(input_->countPixels(0, 0, 1024, 768, 255, 0, 0, 40), 10);     // red axis
    EXPECT_GT(input_->countPixels(0, 0, 1024, 768, 255, 255, 0, 40), 10);   // yellow axis
    EXPECT_GT(input_->countPixels(600, 40, 200, 22, 51, 102, 51, 10), 3000); // background
    EXPECT_EQ(std::string(fpsText).rfind("FPS ", 0), 0u);
    o_test_mode = false;
}

// Runs last: it ends the viewer's run.
TEST_F(ViewerWindow, DirectoryWrappedTwiceShutsDownAndQuitsWithOne) {
    badDirCount = 2;
    runFrames(1);
    EXPECT_EQ(quitFlag, 1);
    EXPECT_EQ(glContext, nullptr);
    EXPECT_EQ(deviceContext, nullptr);

    // Later frames touch nothing; the quit message carries 1: the run failed.
    std::snprintf(fpsText, sizeof fpsText, "%s", "unchanged");
    MSG message{};
    bool quit = false;
    for (int i = 0; i < 50 && !quit; ++i) {
        if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) continue;
        if (message.message == WM_QUIT) {
            quit = true;
        } else {
            DispatchMessage(&message);
        }
    }
    ASSERT_TRUE(quit);
    EXPECT_EQ(message.wParam, 1u);
    EXPECT_EQ(WndProc(mainWindow, WM_PAINT, 0, 0), 0);
    EXPECT_STREQ(fpsText, "unchanged");
    badDirCount = 0;
}

} // namespace
