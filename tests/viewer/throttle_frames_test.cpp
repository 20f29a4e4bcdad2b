// The key throttle through the real frame loop on a clock the test sets: its length, and at any
// o_throttle_keys a held key acts every max(1, floor(rate / o_throttle_keys)) frames at a steady
// rate, wherever in its frame the throttle starts and however long the frame of a load runs; at
// most once a period when frames vary or holds are short; the part and switch keys that start it
// themselves. Everything is counted in frames or logged lines; no test reads the wall clock.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Kestrun/Log/LogWriter.h"
#include "QV_initial_loader/QV3_Actor/QV3ModelKeys.h"
#include "QV_initial_loader/Viewer/DataRelease.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/ViewerCore/FrameCounter.h"
#include "QV_initial_loader/ViewerCore/KeyThrottle.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "platform/win32.h"
#include "tests/viewer/SampleDataLists.h"
#include "tests/viewer/ViewerSuite.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3ArcWriter.h"

namespace {

// The counter the frames read: a frame's first read, its timing, is the frame's start; every later
// read of that frame, among them the throttle's start after a key acted, is `into` ticks later.
struct FrameClock {
    int64_t frameStart = int64_t(1) << 40;
    int64_t into = 0;
    int reads = 0;
};
FrameClock frameClock;
int64_t readFrameClock() { return frameClock.reads++ == 0 ? frameClock.frameStart : frameClock.frameStart + frameClock.into; }

// The pacing of one run: steady frames, except that a frame in which the key acted (its load)
// lasts actingFrames frames and the throttle starts `startInto` frames into it, and that frames
// are alternately `jitter` of a frame shorter and longer, as a real clock gives them.
// How a clock gives a frame of a whole rate whose period is no whole number of ticks.
enum class Ticks { Truncated, Nearest, RoundedUp };
struct Pacing {
    double fps;
    double actingFrames = 1.0;
    double startInto = 0.1;
    double jitter = 0.0;
    Ticks ticks = Ticks::Truncated;
};

class ThrottleFrames : public qvviewertest::ViewerSuite {
protected:
    static void SetUpTestSuite() { startViewer("d_fullscreen 0\n"); }

    void SetUp() override {
        ASSERT_NE(input_, nullptr);
        o_test_mode = false;
        qv2Mode = qv3Mode = 0;
        qv4Mode = 1;   // nothing loaded: the mode's keys restart the throttle and do nothing else
        sceneMode = modelMode = 0;
        keyThrottleActive = 0;
    }
    void TearDown() override {
        o_throttle_keys = 4.0f;
        keyThrottleActive = 0;
    }

    // Runs `frames` frames with F7 held on the paced clock; the numbers of the frames F7 acted in.
    static std::vector<int> heldF7(const Pacing& pacing, int frames) {
        const double hz = static_cast<double>(perfFrequency);
        const auto ticks = [&](double frameCount) {
            const double exact = frameCount * hz / pacing.fps;
            switch (pacing.ticks) {
            case Ticks::Nearest: return static_cast<int64_t>(std::llround(exact));
            case Ticks::RoundedUp: return static_cast<int64_t>(std::ceil(exact));
            case Ticks::Truncated: break;
            }
            return static_cast<int64_t>(exact);
        };
        frameCounterSource = readFrameClock;
        // The frame before the first one as long as a steady frame.
        lastFrameTime = lastFpsTime = frameClock.frameStart;
        std::vector<int> acted;
        input_->press(XK_F7);
        bool actedBefore = false;
        for (int frame = 0; frame < frames; ++frame) {
            const double uneven = (frame % 2 == 0 ? -1.0 : 1.0) * pacing.jitter;
            frameClock.frameStart += ticks((actedBefore ? pacing.actingFrames : 1.0) + uneven);
            frameClock.into = ticks(pacing.startInto);
            frameClock.reads = 0;
            const uint8_t before = drawStaticPrims;
            qvviewertest::InProcessViewer::runFrames(1);
            actedBefore = drawStaticPrims != before;
            if (actedBefore) acted.push_back(frame);
        }
        input_->release(XK_F7);
        frameCounterSource = nullptr;
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        lastFrameTime = lastFpsTime = now.QuadPart;
        return acted;
    }

    static void runFrames(int n, const std::function<void()>& after = [] {}) {
        qvviewertest::InProcessViewer::runFrames(n, after);
    }

    // The frames between one action and the next, each a failure naming the action when it is not
    // `expected`; the throttle is idle at the start, so the first frame acts.
    static void expectEvery(const std::vector<int>& acted, int expected) {
        ASSERT_GE(acted.size(), 3u);
        EXPECT_EQ(acted.front(), 0);
        for (size_t a = 1; a < acted.size(); ++a)
            EXPECT_EQ(acted[a] - acted[a - 1], expected) << "between actions " << a - 1 << " and " << a;
    }
};

TEST_F(ThrottleFrames, AHeldKeyActsEveryWholeFrameCountOfThePeriodAtAnyPollRate) {
    struct Case {
        double fps;
        float pollsPerSecond;
        int framesPerAction;
    };
    const Case cases[] = {
        {60, 1.0f, 60},  {60, 2.0f, 30},  {60, 8.0f, 7},  {60, 24.0f, 2}, {60, 60.0f, 1}, {60, 100.0f, 1},
        {30, 0.5f, 60},  {24, 3.0f, 8},   {144, 4.0f, 36}, {50, 7.0f, 7},  {10, 3.0f, 3},  {200, 12.5f, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " frames a second, o_throttle_keys " << c.pollsPerSecond);
        o_throttle_keys = c.pollsPerSecond;
        keyThrottleActive = 0;
        expectEvery(heldF7({c.fps}, 3 * c.framesPerAction + 1), c.framesPerAction);
    }
}

TEST_F(ThrottleFrames, WhereInItsFrameTheThrottleStartsChangesNothing) {
    struct Case {
        double fps;
        float pollsPerSecond;
        double actingFrames;   // the length of the frame the key acted in
        double startInto;      // where in that frame the throttle started
        int framesPerAction;
    };
    const Case cases[] = {
        // Steady frames, the throttle starting at any point of its frame.
        {60, 4.0f, 1, 0.001, 15}, {60, 4.0f, 1, 0.3, 15}, {60, 4.0f, 1, 0.49, 15},
        {60, 4.0f, 1, 0.51, 15},  {60, 4.0f, 1, 0.75, 15}, {60, 4.0f, 1, 0.999, 15},
        {30, 10.0f, 1, 0.9, 3},   {8, 4.0f, 1, 0.9, 2},    {3, 4.0f, 1, 0.9, 1},
        // The frame of a load: long, the throttle starting after the load, near its end or not.
        {60, 4.0f, 3.5, 3.4, 15}, {60, 4.0f, 3.5, 1.0, 15}, {60, 4.0f, 40, 39.9, 15},
        {30, 10.0f, 2.5, 2.45, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " frames a second, o_throttle_keys " << c.pollsPerSecond
                                        << ", a frame of " << c.actingFrames << " frames with the throttle starting "
                                        << c.startInto << " frames into it");
        o_throttle_keys = c.pollsPerSecond;
        keyThrottleActive = 0;
        expectEvery(heldF7({c.fps, c.actingFrames, c.startInto}, 3 * c.framesPerAction + 1), c.framesPerAction);
    }
}

// Steady frames on a clock that truncates, rounds to the nearest tick or rounds up (so a frame
// can be a tick longer than the rate's period): a held key acts every floor(rate /
// o_throttle_keys) frames, at least every frame, wherever in its frame the throttle starts.
TEST_F(ThrottleFrames, EverySteadyClockGivesTheWholeFrameCountOfThePeriod) {
    const struct {
        Ticks ticks;
        const char* name;
    } clocks[] = {{Ticks::Truncated, "truncated"}, {Ticks::Nearest, "nearest"}, {Ticks::RoundedUp, "rounded-up"}};
    const double rates[] = {60, 50, 30, 24, 10, 6};
    const float pollRates[] = {4.0f, 2.0f, 1.0f, 0.5f, 0.0f};
    const double starts[] = {0.001, 0.5, 0.999};
    for (const auto& clock : clocks) {
        for (const double fps : rates) {
            for (const float polls : pollRates) {
                const int expected = polls > 0.0f ? std::max(1, static_cast<int>(std::floor(fps / polls))) : 1;
                for (const double startInto : starts) {
                    SCOPED_TRACE(testing::Message() << clock.name << " ticks, " << fps << " frames a second, o_throttle_keys "
                                                    << polls << ", the throttle starting " << startInto
                                                    << " frames into its frame");
                    o_throttle_keys = polls;
                    keyThrottleActive = 0;
                    Pacing pacing{fps, 1.0, startInto};
                    pacing.ticks = clock.ticks;
                    expectEvery(heldF7(pacing, 2 * expected + 1), expected);
                }
            }
        }
    }
}

// The half frame the throttle's length leaves out keeps a frame whose clock runs a little short:
// frames alternately a hundredth to three hundredths shorter and longer still act every
// floor(rate / o_throttle_keys) frames (rates that put the period half a frame from a whole
// number of frames, so the jitter does not change that number).
TEST_F(ThrottleFrames, FramesOfUnevenLengthKeepTheFrameCount) {
    struct Case {
        double fps;
        float pollsPerSecond;
        double jitter;
        int framesPerAction;
    };
    const Case cases[] = {{62, 4.0f, 0.01, 15}, {62, 4.0f, -0.01, 15}, {70, 4.0f, 0.02, 17}, {25, 2.0f, 0.03, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " frames a second, o_throttle_keys " << c.pollsPerSecond
                                        << ", frames uneven by " << c.jitter);
        o_throttle_keys = c.pollsPerSecond;
        keyThrottleActive = 0;
        expectEvery(heldF7({c.fps, 1.0, 0.1, c.jitter}, 3 * c.framesPerAction + 1), c.framesPerAction);
    }
}

TEST_F(ThrottleFrames, LastsTheFramesThatFitInOnePeriodLessHalfAFrame) {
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

TEST_F(ThrottleFrames, HeldF7TogglesOncePerThrottlePeriod) {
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
TEST_F(ThrottleFrames, HeldKeyActsEveryWholeFrameCountOfThePeriodAtASteadyRate) {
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
TEST_F(ThrottleFrames, HeldKeyActsOncePerPeriodWhenFramesVary) {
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
TEST_F(ThrottleFrames, ShortHoldsActAtMostOncePerPeriod) {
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

// The frames' clock counted in work: every message the viewer logs moves it on by a millisecond
// (and each read by a microsecond), so a load lasts as long as the lines it writes, on any machine.
constexpr int64_t kTicksPerMessage = 1000000;
int64_t messagesLogged() { return logMessageCount(1) + logMessageCount(2) + logMessageCount(3); }
int64_t readLoggedClock() { return (pacedNow += kPacedRead) + kTicksPerMessage * messagesLogged(); }

// The throttle a key starts runs from the end of the load the key asked for: the whole period is
// left after it, however long the load took.
TEST_F(ThrottleFrames, ALoadDoesNotCountIntoTheThrottle) {
    qvviewertest::listSampleData(viewer_->cwd() / "throttle-data");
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

constexpr int64_t kModelSize = 0x180000;   // large enough for the model scan to count the record

// The key held for `frames` frames; how many of them it acted in, by the part number it left.
int partKeyActions(qvtest::FakeInput& input, unsigned long keysym, int frames) {
    constexpr int32_t kUntouched = 1;
    qv3ModelPart = kUntouched;
    keyThrottleActive = 0;
    int actions = 0;
    input.press(keysym);
    qvviewertest::InProcessViewer::runFrames(frames, [&] {
        if (qv3ModelPart != kUntouched) ++actions;
        qv3ModelPart = kUntouched;
    });
    input.release(keysym);
    qvviewertest::InProcessViewer::runFrames(1);
    return actions;
}

// Each part key starts the throttle, in the model view and in test mode (where the mode's own
// keys do not): held through a throttle longer than the run it acts once; with no throttle at all
// it acts in every frame, so the count is what the throttle allows.
TEST_F(ThrottleFrames, ModelPartKeysActOncePerThrottlePeriod) {
    // Record 1 a figure of several parts, shown in the model view.
    QV3ArcWriter archive;
    archive.addItem({1, 2, 3, 4});
    archive.addItem(qv3ActorItemBytes(qv3FigureModel(101)), kModelSize);
    const std::string path = (viewer_->dataDir() / "parts.arc").string();
    ASSERT_TRUE(archive.writeSparse(path));
    qv4Mode = 0;
    qv3Mode = modelMode = 1;
    Load_QV3_ModelFile(path.c_str());
    ASSERT_GE(qv3ActorPrimitiveCount(), 2);
    struct Key {
        const char* name;
        unsigned long keysym;
    };
    const Key keys[] = {{"DELETE", XK_Delete}, {"INSERT", XK_Insert}, {"END", XK_End}};
    for (bool testMode : {false, true}) {
        for (const Key& key : keys) {
            SCOPED_TRACE(testing::Message() << key.name << (testMode ? " in test mode" : " in the model view"));
            o_test_mode = testMode;
            o_throttle_keys = 1e-30f;
            EXPECT_EQ(partKeyActions(*input_, key.keysym, 12), 1);
            o_throttle_keys = -4.0f;
            EXPECT_EQ(partKeyActions(*input_, key.keysym, 12), 12);
        }
    }
    o_test_mode = false;
    qv3ModelPart = -1;
    DeleteAllData();
    qv3Mode = modelMode = 0;
}

// F7, F8 and F12 start the throttle themselves, which matters where no edition's keys start it:
// with no edition shown, each acts once through a throttle longer than the run and in every frame
// with none.
TEST_F(ThrottleFrames, SwitchKeysActOncePerThrottlePeriod) {
    qv4Mode = 0;
    struct Key {
        const char* name;
        unsigned long keysym;
        uint8_t* flag;
    };
    const Key keys[] = {{"F7", XK_F7, &drawStaticPrims}, {"F8", XK_F8, &drawVarPrims}, {"F12", XK_F12, &displayMatrices}};
    for (const Key& key : keys) {
        for (const auto& [polls, expected] : {std::pair{1e-30f, 1}, std::pair{-4.0f, 12}}) {
            SCOPED_TRACE(testing::Message() << key.name << " at " << polls << " polls a second");
            o_throttle_keys = polls;
            keyThrottleActive = 0;
            uint8_t previous = *key.flag;
            int toggles = 0;
            input_->press(key.keysym);
            runFrames(12, [&] {
                toggles += *key.flag != previous ? 1 : 0;
                previous = *key.flag;
            });
            input_->release(key.keysym);
            runFrames(1);
            EXPECT_EQ(toggles, expected);
            *key.flag = key.flag == &displayMatrices ? 0 : 1;
        }
    }
}

} // namespace
