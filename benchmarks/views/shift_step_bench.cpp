// What a load costs a user stepping through the sample data with SHIFT: for each view, in a
// process of its own started for it (as the viewer starts), the view's first load as the start
// makes it, then right SHIFT six times and left SHIFT six times, each press through the viewer's
// own key handling (the key pressed on the X server, the command poll of a frame and the release
// of freed memory above its bound that follows a key's action), and the frame after it, which
// uploads what the load left to upload; then the first load once more after a release of all. Each press's time and page faults are split by whether it
// showed a file this process had shown before (a repeated load) or not (a first load); the
// allocator keeps freed memory as the viewer's start sets it. Prints times and fault counts (no
// ratio: the reference of a load is in each load's own benchmark). Needs an X display.
#include <GL/gl.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Kestrun/Log/LogFiles.h"
#include "QV_initial_loader/Viewer/DataRelease.h"
#include "QV_initial_loader/Viewer/FrameInput.h"
#include "QV_initial_loader/Viewer/FreedMemory.h"
#include "QV_initial_loader/Viewer/Startup.h"
#include "QV_initial_loader/Viewer/WindowContext.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/ViewerCore/ViewerText.h"
#include "benchmarks/support/SideBySide.h"
#include "benchmarks/views/TourConfig.h"
#include "platform/win32.h"
#include "tests/support/FakeInput.h"
#include "tests/viewer/InProcessViewer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPressesEachWay = 6;

struct View {
    const char* name;
    uint8_t qv2, qv3, qv4, scene, model, auxQV2, auxQV3Scene, auxModel;   // as the start sets them for the view
    LONG* count;
    LONG* current;
    char*** list;
    void (*load)(const char*);
    const char* start;   // the entry the steps start from: the first whose path holds this
};

const View kViews[] = {
    {"edition-2 level", 1, 0, 0, 1, 0, 1, 0, 0, &numQV2SceneDirs, &curQV2SceneDir, &qv2SceneDirs, Load_QV2_SceneFile,
     "/dock/"},   // the multi-level directory: the sample's other levels are alone in theirs
    {"edition-2 model", 1, 0, 0, 0, 1, 1, 0, 0, &numQV2ModelDirs, &curQV2ModelDir, &qv2ModelDirs, Load_QV2_ModelFile, ""},
    {"edition-3 level", 0, 1, 0, 1, 0, 0, 1, 0, &numQV3SceneFiles, &curQV3SceneFile, &qv3SceneFiles, Load_QV3_SceneFile, ""},
    {"edition-3 model", 0, 1, 0, 0, 1, 0, 0, 1, &numQV3ModelFiles, &curQV3ModelFile, &qv3ModelFiles, Load_QV3_ModelFile, ""},
    {"edition 4", 0, 0, 1, 0, 0, 0, 0, 1, &numQV4Files, &curQV4File, &qv4Files, Load_QV4_File, ""},
};

// The key state as the next frame's message pump reads it; the messages stay for the frames.
void readKeyboard() {
    MSG message{};
    PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
}

struct Step {
    qvbench::Best action, frame;   // one measurement each
};

Step measureFrame(Step step) {
    qvbench::timeRound(step.frame, [] { qvviewertest::InProcessViewer::runFrames(1); });
    return step;
}

// One press of a command key, as the frame loop polls it and releases memory after it.
Step press(qvtest::FakeInput& input, unsigned long keysym) {
    input.press(keysym);
    readKeyboard();
    Step step;
    keyThrottleActive = 0;
    qvbench::timeRound(step.action, [] {
        pollThrottledCommands();
        if (keyThrottleActive) returnFreedMemoryOverBound();
    });
    input.release(keysym);
    readKeyboard();
    return measureFrame(step);
}

struct Totals {
    int presses = 0;
    double seconds = 0, frameSeconds = 0;
    long faults = 0, frameFaults = 0, mostFaults = 0;
    void add(const Step& s) {
        ++presses;
        seconds += s.action.seconds;
        faults += s.action.faults;
        frameSeconds += s.frame.seconds;
        frameFaults += s.frame.faults;
        mostFaults = std::max(mostFaults, s.action.faults);
    }
    void print(const char* view, const char* kind) const {
        if (presses == 0) {
            std::printf("%s, %s: none\n", view, kind);
            return;
        }
        std::printf("%s, %s: %d presses; each %.3f ms and %ld page faults on average (at most %ld), its frame %.3f ms and "
                    "%ld page faults\n", view, kind, presses, seconds / presses * 1e3, faults / presses, mostFaults,
                    frameSeconds / presses * 1e3, frameFaults / presses);
    }
};

int runView(const View& view) {
    const std::string failure = qvviewertest::openViewerWindow();
    if (!failure.empty()) qvbench::fail("no viewer window: %s", failure.c_str());
    qvtest::FakeInput input;
    if (!input.ok()) qvbench::fail("no XTest input");
    buildStartupLists();
    *view.current = 0;
    while (*view.current < *view.count && !std::strstr((*view.list)[*view.current], view.start)) ++*view.current;
    if (*view.current >= *view.count) qvbench::fail("%s: the sample data has no entry of %s", view.name, view.start);
    qv2Mode = view.qv2;
    qv3Mode = view.qv3;
    qv4Mode = view.qv4;
    sceneMode = view.scene;
    modelMode = view.model;
    auxModeQV2 = view.auxQV2;
    auxModeQV3Scene = view.auxQV3Scene;
    auxModeModel = view.auxModel;
    const std::string entry = (*view.list)[*view.current];
    Step first;
    qvbench::timeRound(first.action, [&] { view.load(entry.c_str()); });
    first = measureFrame(first);
    std::set<std::string> shown = {statusLine};
    std::printf("%s, the first load of the process: %.3f ms and %ld page faults, its frame %.3f ms and %ld page faults (%s)\n",
                view.name, first.action.seconds * 1e3, first.action.faults, first.frame.seconds * 1e3, first.frame.faults,
                statusLine);
    Totals firstVisits, repeatedVisits, stillViews;
    for (int p = 0; p < 2 * kPressesEachWay; ++p) {
        const std::string before = statusLine;
        const Step step = press(input, p < kPressesEachWay ? XK_Shift_R : XK_Shift_L);
        if (quitFlag) qvbench::fail("%s: the viewer quit on a SHIFT press", view.name);
        const std::string now = statusLine;
        if (now == before) stillViews.add(step);
        else if (shown.insert(now).second) firstVisits.add(step);
        else repeatedVisits.add(step);
    }
    firstVisits.print(view.name, "a SHIFT press showing a file for the first time");
    repeatedVisits.print(view.name, "a SHIFT press showing a file shown before");
    stillViews.print(view.name, "a SHIFT press that showed the same file");
    if (repeatedVisits.presses == 0) qvbench::fail("%s: no SHIFT press showed a file again", view.name);
    // The first load once more, as a key that comes back to the view makes it.
    DeleteAllData();
    Step again;
    qvbench::timeRound(again.action, [&] { view.load(entry.c_str()); });
    again = measureFrame(again);
    std::printf("%s, the first load repeated: %.3f ms and %ld page faults, its frame %.3f ms and %ld page faults\n", view.name,
                again.action.seconds * 1e3, again.action.faults, again.frame.seconds * 1e3, again.frame.faults);
    std::printf("%s: freed memory resident after the last press: %zu bytes (bound %zu)\n", view.name, freedMemoryResident(),
                kFreedMemoryKept);
    ShutdownViewer();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    askForLogFiles();   // the log files the viewer writes, as it writes them
    if (argc == 3) {
        fs::current_path(argv[1]);   // the viewer's default.cfg and log files
        keepFreedMemoryForNextLoads();   // as the viewer's start does
        for (const View& view : kViews)
            if (std::strcmp(view.name, argv[2]) == 0) return runView(view);
        qvbench::fail("no view named %s", argv[2]);
    }
    const fs::path dir = fs::temp_directory_path() / ("shift_step_bench_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string write = std::string(QV_SAMPLE_DATA_PROGRAM) + " " + (dir / "data").string() + " >/dev/null";
    if (std::system(write.c_str()) != 0) qvbench::fail("could not write the sample data");
    std::FILE* config = std::fopen((dir / "default.cfg").c_str(), "w");
    const std::string text = tourConfigInAWindow(dir / "data", "o_throttle_keys 1e-30\n");
    if (!config || std::fwrite(text.data(), 1, text.size(), config) != text.size() || std::fclose(config) != 0)
        qvbench::fail("could not write default.cfg");
    std::printf("SHIFT steps through the sample data, each view in a process of its own\n");
    std::fflush(stdout);
    int failed = 0;
    for (const View& view : kViews) {
        std::string run;
        for (const std::string& word : {std::string(argv[0]), dir.string(), std::string(view.name)}) run.append(" '").append(word).append("'");
        if (std::system(run.c_str()) != 0) {
            std::printf("%s: not measured\n", view.name);
            ++failed;
        }
        std::fflush(stdout);
    }
    fs::remove_all(dir);
    return failed == 0 ? 0 : 1;
}
