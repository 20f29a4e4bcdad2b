// The key throttle through the real frame loop on a clock the test sets: at any o_throttle_keys a
// held key acts every max(1, floor(rate / o_throttle_keys)) frames at a steady rate, wherever in
// its frame the throttle starts and however long the frame of a load runs. Everything is counted
// in frames; no test reads the wall clock.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "QV_initial_loader/ViewerCore/FrameCounter.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "platform/win32.h"
#include "tests/viewer/ViewerSuite.h"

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

} // namespace
