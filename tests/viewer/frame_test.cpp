// Frames of the real window, driven through the message queue with real key and pointer events:
// the key throttle, mouse look, and what the overlay puts on the screen.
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
#include "tests/viewer/ViewerSuite.h"

namespace fs = std::filesystem;

namespace {

TEST(KeyThrottleTime, LastsTheFramesThatFitInOnePeriodLessHalfAFrame) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr int64_t kHz = 1000000000;
    struct Case {
        int64_t frameTicks;
        int64_t ticksPerSecond;
        float polls;
        double length;
    };
    const Case cases[] = {
        {kHz / 60, kHz, 4.0f, 14.5 * (kHz / 60)},   // 15 frames at 60 a second
        {kHz / 50, kHz, 4.0f, 11.5 * (kHz / 50)},   // 12.5 fit: 12
        {kHz / 6, kHz, 4.0f, 0.5 * (kHz / 6)},      // 1.5 fit: 1
        {kHz / 2, kHz, 4.0f, kHz / 4},              // none fits: one frame, at most the period
        {kHz, kHz, 2.0f, kHz / 2},
        {0, kHz, 4.0f, kHz / 4},                    // a frame of no length: the period
        {-5, kHz, 4.0f, kHz / 4},
        {kHz / 60, kHz, 0.0f, 0.0},                 // every frame polls
        {kHz / 60, kHz, -4.0f, 0.0},
        {kHz / 60, kHz, nan, 0.0},
        {kHz / 60, kHz, inf, 0.0},
        {kHz / 60, 0, 4.0f, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameTicks << "-tick frames of " << c.ticksPerSecond << " at " << c.polls << "/s");
        EXPECT_DOUBLE_EQ(keyThrottleLength(c.frameTicks, c.ticksPerSecond, c.polls), c.length);
    }
    // A tiny rate: a throttle far longer than any run, however short the frames.
    EXPECT_GT(keyThrottleLength(1, kHz, 1e-30f), 1e30);
}

TEST(StatusLine, KeepsAtMost131Characters) {
    const std::string path(300, 'p');
    setStatusLine("FILE: %s", path.c_str());
    EXPECT_EQ(std::string(statusLine), ("FILE: " + path).substr(0, 131));
    setStatusLine("%s", "");
}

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

TEST_F(ViewerWindow, HeldF7TogglesOncePerThrottlePeriod) {
    struct Case {
        const char* name;
        float pollsPerSecond;
        int expectedToggles;   // over 12 frames
    };
    const Case cases[] = {
        {"a throttle longer than the run", 1e-30f, 1},
        {"no polls a second: every frame", 0.0f, 12},
        {"negative polls: every frame", -4.0f, 12},
        {"not a number: every frame", std::numeric_limits<float>::quiet_NaN(), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        o_throttle_keys = c.pollsPerSecond;
        keyThrottleActive = 0;
        input_->press(XK_F7);
        uint8_t previous = drawStaticPrims;
        int toggles = 0;
        runFrames(12, [&] {
            if (drawStaticPrims != previous) ++toggles;
            previous = drawStaticPrims;
        });
        input_->release(XK_F7);
        EXPECT_EQ(toggles, c.expectedToggles);
    }
    o_throttle_keys = 4.0f;
}

int64_t counterNow() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The frames' clock in the paced tests: each read moves it on by a microsecond, as the work of a
// frame does, and the test sets it to each frame's start.
constexpr int64_t kPacedRead = 1000;
int64_t pacedNow = 0;
int64_t readPacedClock() { return pacedNow += kPacedRead; }

// One frame as the held key met it: the frame's counter value, whether F7 acted in it, the
// frame's length as it measured it, and the throttle's length after it.
struct HeldFrame {
    int64_t start;
    bool acted;
    int64_t frameTicks;
    double throttleLength;
};

// The viewer's frames on the paced clock, the n-th frame starting the n-th entry of frameMs
// (repeated as needed) after the one before; the real counter again when it ends.
class PacedFrames {
public:
    explicit PacedFrames(std::vector<double> frameMs) : frameMs_(std::move(frameMs)) {
        frameCounterSource = readPacedClock;
        pacedNow = frameStart_;
        // As a frame's own first read sees it, so the first frame is as long as the next.
        lastFrameTime = lastFpsTime = frameStart_ + kPacedRead;
    }
    ~PacedFrames() {
        frameCounterSource = nullptr;
        lastFrameTime = lastFpsTime = counterNow();
    }

    // Frames until `seconds` of the paced clock have passed, F7 held through them when `held`.
    std::vector<HeldFrame> run(qvtest::FakeInput& input, double seconds, bool held) {
        std::vector<HeldFrame> frames;
        if (held) input.press(XK_F7);
        const int64_t end = frameStart_ + static_cast<int64_t>(seconds * static_cast<double>(perfFrequency));
        while (frameStart_ < end) {
            frameStart_ += static_cast<int64_t>(frameMs_[next_++ % frameMs_.size()] * 1e-3 * static_cast<double>(perfFrequency));
            pacedNow = frameStart_;
            const uint8_t before = drawStaticPrims;
            qvviewertest::InProcessViewer::runFrames(1);
            frames.push_back({lastFrameTime, drawStaticPrims != before, keyThrottleFrameTicks, keyThrottleRunLength});
        }
        if (held) input.release(XK_F7);
        return frames;
    }

private:
    std::vector<double> frameMs_;
    size_t next_ = 0;
    int64_t frameStart_ = int64_t(1) << 40;
};

int actions(const std::vector<HeldFrame>& frames) {
    int n = 0;
    for (const HeldFrame& f : frames) n += f.acted ? 1 : 0;
    return n;
}

// At a steady frame rate a held key acts every max(1, floor(rate / o_throttle_keys)) frames.
TEST_F(ViewerWindow, HeldKeyActsEveryWholeFrameCountOfThePeriodAtASteadyRate) {
    o_throttle_keys = 4.0f;
    struct Case {
        double fps;
        size_t framesPerAction;
    };
    const Case cases[] = {{60, 15}, {50, 12}, {30, 7}, {10, 2}, {6, 1}, {2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " frames a second");
        keyThrottleActive = 0;
        const std::vector<HeldFrame> frames = PacedFrames({1000.0 / c.fps}).run(*input_, 3.0, true);
        std::vector<size_t> acted;
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i].acted) acted.push_back(i);
        ASSERT_GE(acted.size(), 3u);
        EXPECT_EQ(acted.front(), 0u);   // the throttle was idle
        for (size_t a = 1; a < acted.size(); ++a) EXPECT_EQ(acted[a] - acted[a - 1], c.framesPerAction) << "action " << a;
    }
}

// Frames of very uneven length: a held key acts in the first frame that starts once the throttle
// the last action started has lasted its length, never in a frame before it; that length is the
// whole frames of the frame it started in that fit in one period, less half a frame, counted from
// the start of the next frame less one frame of that length.
TEST_F(ViewerWindow, HeldKeyActsOncePerPeriodWhenFramesVary) {
    o_throttle_keys = 4.0f;
    const double hz = static_cast<double>(perfFrequency);
    const std::vector<double> frameMs = {16, 16, 40, 5, 120, 16, 2, 300, 10, 60, 16, 33, 7, 90, 1, 250, 16};
    keyThrottleActive = 0;
    const std::vector<HeldFrame> frames = PacedFrames(frameMs).run(*input_, 6.0, true);
    ASSERT_TRUE(frames.front().acted);   // the throttle was idle
    size_t last = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        const HeldFrame& started = frames[last];
        const double ran = static_cast<double>(frames[i].start - (frames[last + 1].start - started.frameTicks));
        EXPECT_EQ(frames[i].acted, ran >= started.throttleLength);
        if (!frames[i].acted) continue;
        if (last > 0) {
            // The length is that of the frame the throttle started in: its whole frames that fit
            // in a period, less half a frame.
            const double frame = static_cast<double>(started.start - frames[last - 1].start);
            const double fit = std::max(1.0, std::floor(0.25 * hz / frame));
            EXPECT_NEAR(started.throttleLength, std::min((fit - 0.5) * frame, 0.25 * hz), 2.0);
        }
        last = i;
    }
    EXPECT_GE(actions(frames), 12);
    std::printf("held F7 6 s over %zu uneven frames: %d actions\n", frames.size(), actions(frames));
}

// A short hold, as a user gives one, eight times at frame lengths that vary: it never acts more
// than the two throttle periods it can span.
TEST_F(ViewerWindow, ShortHoldsActAtMostOncePerPeriod) {
    o_throttle_keys = 4.0f;
    PacedFrames paced({2, 12, 42, 2, 82, 22, 2, 7});
    std::string counts;
    int total = 0;
    for (int hold = 0; hold < 8; ++hold) {
        const int n = actions(paced.run(*input_, 0.3, true));
        EXPECT_LE(n, 2);
        EXPECT_GE(n, 1);
        total += n;
        counts += ' ';
        counts += std::to_string(n);
        // Released for a while that moves the next press to another point of the poll cycle.
        paced.run(*input_, 0.4 + 0.03 * hold, false);
    }
    std::printf("F7 held 0.3 s eight times, actions per hold:%s (%d in all)\n", counts.c_str(), total);
}

// One frame with the key held, the throttle idle before and long after, so the key acts once.
void frameWithKeyHeld(qvtest::FakeInput& input, unsigned long keysym, void (*runOneFrame)()) {
    o_throttle_keys = 1e-30f;
    keyThrottleActive = 0;
    input.press(keysym);
    runOneFrame();
    input.release(keysym);
    o_throttle_keys = 4.0f;
}

// The sample data written into dir and listed as the start lists it, without the edition-2 model
// directories.
void listSampleData(const fs::path& dir) {
    ASSERT_EQ(std::system((std::string(QV_SAMPLE_DATA_PROGRAM) + " " + dir.string()).c_str()), 0);
    const std::string qv2 = (dir / "qv2/").string(), qv3 = (dir / "qv3/").string(), qv4 = (dir / "qv4/").string();
    numQV3SceneFiles = GetDirectoryFilelist(qv3.c_str(), "bg*.arc", &qv3SceneFiles);
    numQV3ModelFiles = GetDirectoryFilelist(qv3.c_str(), "chr*.arc", &qv3ModelFiles);
    numQV4Files = GetDirectoryFilelist(qv4.c_str(), "*.bin", &qv4Files);
    numQV2SceneDirs = GetQV2DirectoryFilelist(qv2.c_str(), ".map", &qv2SceneDirs, false);
    ASSERT_GE(numQV2SceneDirs, 1);
    ASSERT_GE(numQV3SceneFiles, 1);
    ASSERT_GE(numQV3ModelFiles, 1);
    ASSERT_GE(numQV4Files, 1);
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

// The frames' clock counted in work: every message the viewer logs moves it on by a millisecond
// (and each read by a microsecond), so a load lasts as long as the lines it writes, on any machine.
constexpr int64_t kTicksPerMessage = 1000000;
int64_t messagesLogged() { return logMessageCount(1) + logMessageCount(2) + logMessageCount(3); }
int64_t readLoggedClock() { return (pacedNow += kPacedRead) + kTicksPerMessage * messagesLogged(); }

// The throttle a key starts runs from the end of the load the key asked for: the whole period is
// left after it, however long the load took.
TEST_F(ViewerWindow, ALoadDoesNotCountIntoTheThrottle) {
    listSampleData(viewer_->cwd() / "throttle-data");
    if (HasFatalFailure()) return;
    // The multi-level archive: four scenes make a load far longer than a poll without one.
    for (LONG i = 0; i < numQV3SceneFiles; ++i)
        if (std::string(qv3SceneFiles[i]).ends_with("/bgcc.arc")) curQV3SceneFile = i;
    frameCounterSource = readLoggedClock;
    const int64_t before = messagesLogged();
    Load_QV3_SceneFile(qv3SceneFiles[curQV3SceneFile]);
    const int64_t loadTicks = kTicksPerMessage * (messagesLogged() - before);
    DeleteAllData();

    qv2Mode = 1;
    qv4Mode = 0;
    sceneMode = 1;
    o_throttle_keys = 4.0f;
    keyThrottleActive = 0;
    lastFrameTime = lastFpsTime = readLoggedClock();
    input_->press(XK_F10);
    runFrames(1);
    input_->release(XK_F10);
    frameCounterSource = nullptr;
    EXPECT_EQ(qv3Mode, 1);
    const int64_t startAfterFrame = keyThrottleStart - lastFrameTime;
    std::printf("the four-scene load logged %lld messages alone; in the frame of F10 the throttle started after %lld\n",
                static_cast<long long>(loadTicks / kTicksPerMessage), static_cast<long long>(startAfterFrame / kTicksPerMessage));
    EXPECT_GT(loadTicks, 0);
    EXPECT_GE(startAfterFrame, loadTicks);
    lastFrameTime = lastFpsTime = counterNow();

    DeleteAllData();
    DeleteAllFileLists();
    curQV3SceneFile = 0;
    qv2Mode = qv3Mode = sceneMode = 0;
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
