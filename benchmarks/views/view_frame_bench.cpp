// Each view's frame on the sample data against a minimal loop drawing the same arrays with the
// same state, in the viewer's own window (1024 x 768) and context. Every view is loaded through
// its edition's hook with the mode flags the viewer's keys set, in the order of the tour; its
// frame is the camera's view, the clear and the mode's render as the frame loop calls it, the
// minimal frame the same camera, clear and scale with a list of draws taken from the loaded
// records (and, where the view skins on the CPU every frame, the same skinning in a plain GLM
// loop). Both end with glFinish; the swap, the key polling and the overlay lines after the mode's
// render are left out on both sides. Rounds of each side alternate; the medians give the ratio.
// Needs an X display.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Kestrun/Camera/Camera.h"
#include "QV_initial_loader/GlobalObjects/GlobalObjects.h"
#include "QV_initial_loader/QV2_Loader/QV2SceneSlots.h"
#include "QV_initial_loader/QV3_Scene/QV3SceneHooks.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/Viewer/DataRelease.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/Viewer/FrameLoop.h"
#include "QV_initial_loader/Viewer/ModeRender.h"
#include "QV_initial_loader/Viewer/Overlay.h"
#include "QV_initial_loader/Viewer/Startup.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/Viewer/WindowContext.h"
#include "benchmarks/reference/OverlayText.h"
#include "benchmarks/reference/QV2MapReference.h"
#include "benchmarks/reference/QV2ModelReference.h"
#include "benchmarks/reference/QV3ActorReference.h"
#include "benchmarks/reference/QV3SceneReference.h"
#include "benchmarks/reference/QV4ModelReference.h"
#include "benchmarks/support/SideBySide.h"
#include "benchmarks/views/TourConfig.h"
#include "platform/win32.h"
#include "tests/viewer/InProcessViewer.h"

namespace fs = std::filesystem;

namespace {

using qvbench::Clock;

constexpr int kRounds = 21;
constexpr double kRoundSeconds = 0.02;   // each side's share of a round

bool writeText(const fs::path& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

bool openViewerWindow() {
    const std::string failure = qvviewertest::openViewerWindow();
    if (!failure.empty()) {
        std::fprintf(stderr, "view_frame_bench: %s\n", failure.c_str());
        return false;
    }
    // Let the window map; its paint messages are not frames here.
    MSG message{};
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < until)
        if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_PAINT) DispatchMessage(&message);
    return true;
}

void beginFrame() {
    viewCam.updateView();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

double secondsPerFrame(int frames, const std::function<void()>& frame) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        beginFrame();
        frame();
        glFinish();
    }
    return qvbench::secondsSince(start) / frames;
}

struct Comparison {
    double view = 0, minimal = 0;
};

Comparison compare(const std::function<void()>& view, const std::function<void()>& minimal) {
    // The first second or so after a load runs slow on both sides (seen with the edition-3
    // model): the rounds start after it.
    const Clock::time_point settled = Clock::now() + std::chrono::milliseconds(1500);
    double once = 1e-6;
    while (Clock::now() < settled) {
        once = std::max(secondsPerFrame(1, view), 1e-6);
        secondsPerFrame(1, minimal);
    }
    const int frames = std::clamp(static_cast<int>(kRoundSeconds / once), 3, 400);
    std::vector<double> a, b;
    for (int round = 0; round < kRounds; ++round) {
        a.push_back(secondsPerFrame(frames, view));
        b.push_back(secondsPerFrame(frames, minimal));
    }
    return {qvbench::median(a), qvbench::median(b)};
}

// Pixels of one frame of each side that differ in colour: what the minimal loop does not draw.
long differingPixels(const std::function<void()>& view, const std::function<void()>& minimal) {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const size_t size = static_cast<size_t>(viewport[2]) * static_cast<size_t>(viewport[3]) * 4;
    std::vector<uint8_t> a(size), b(size);
    for (auto [frame, pixels] : {std::pair{&view, &a}, std::pair{&minimal, &b}}) {
        secondsPerFrame(1, *frame);
        glReadPixels(0, 0, viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
    }
    long n = 0;
    for (size_t i = 0; i < size; i += 4) n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

long countTriangles(const std::vector<ArrayDraw>& draws) {
    long n = 0;
    for (const ArrayDraw& d : draws) n += d.mode == GL_TRIANGLES ? d.count / 3 : std::max(0, d.count - 2);
    return n;
}

struct ViewRun {
    const char* view;
    std::string file;                     // what the hook loaded
    std::function<void()> frame, minimal;
    std::function<void()> align;          // puts both sides on the same picture before the pixel check
    const std::vector<ArrayDraw>* draws;
    const char* minimalDoes;
};

void measure(const ViewRun& run) {
    const Comparison c = compare(run.frame, run.minimal);
    if (run.align) run.align();
    const long pixels = differingPixels(run.frame, run.minimal);
    const std::vector<ArrayDraw>& draws = *run.draws;
    std::printf("%s: %s; %zu draws, %ld triangles; %.3f ms vs %.3f ms a frame; %ld pixels differ; minimal: %s\n", run.view,
                run.file.c_str(), draws.size(), countTriangles(draws), c.view * 1e3, c.minimal * 1e3, pixels,
                run.minimalDoes);
    std::printf("%s frame / minimal frame:   %.2f\n", run.view, c.view / c.minimal);
    std::fflush(stdout);
}

// A model view whose frame skins on the CPU: the minimal frame skins in GLM, then draws.
template <class Reference, class Model>
void measureSkinned(const char* view, const char* file, const Model& model, const char* minimalDoes) {
    Reference reference(model);
    reference.skin();
    std::vector<ArrayDraw> draws;
    reference.appendDraws(draws);
    measure({view, file, renderCurrentMode,
             [&] {
                 glScalef(1.0f, -1.0f, -1.0f);
                 reference.skin();
                 drawArrayList(draws);
             },
             nullptr, &draws, minimalDoes});
}

// The viewer's first frames of a view upload and report; the benchmark starts after them.
void warmUp() {
    for (int i = 0; i < 3; ++i) {
        beginFrame();
        renderCurrentMode();
        glFinish();
    }
}

void afterLoad() {
    viewCam.setAngles(mouseYaw, mousePitch);
    firstFrameTrace = 1;
    warmUp();
    firstFrameTrace = 0;
}

// As pollViewSwitch and pollEditionSwitches set them.
void switchTo(uint8_t qv2, uint8_t qv3, uint8_t qv4, uint8_t scene, uint8_t model) {
    DeleteAllData();
    qv2Mode = qv2;
    qv3Mode = qv3;
    qv4Mode = qv4;
    sceneMode = scene;
    modelMode = model;
}

bool benchQV2Level() {
    const StartLoad start = chooseStartMode();
    if (start.load != Load_QV2_SceneFile) return false;
    start.load(start.path);
    afterLoad();
    std::vector<ArrayDraw> draws;
    for (int32_t n = 0; qv2SceneSlots && n < numSceneSlots; ++n)
        if (qv2SceneSlots[n]) appendQV2MapDraws(*qv2SceneSlots[n], draws);
    measure({"edition-2 level", start.path, renderCurrentMode,
             [&] {
                 glScalef(1.0f, -1.0f, -1.0f);
                 drawArrayList(draws);
             },
             nullptr, &draws, "the ranges' draws, textures found once"});
    return true;
}

bool benchQV2Model() {
    if (!qv2ModelDirs) return false;
    switchTo(1, 0, 0, 0, 1);
    Load_QV2_ModelFile(qv2ModelDirs[curQV2ModelDir]);
    if (!g_qv2Model.m_bLoaded) return false;
    afterLoad();
    measureSkinned<GlmQV2ModelFrame>("edition-2 model", qv2ModelFiles[curQV2ModelFile], g_qv2Model,
                                     modelHasAnim ? "GLM pose of the animation frame and skinning, then the strips, each "
                                                                    "with the draw's error checks and flush"
                                                  : "GLM bind pose and skinning, then the strips, each with the draw's "
                                                    "error checks and flush");
    return true;
}

bool benchQV3Model() {
    if (!qv3ModelFiles) return false;
    switchTo(0, 1, 0, 0, 1);
    Load_QV3_ModelFile(qv3ModelFiles[curQV3ModelFile]);
    const int32_t frames = animFrameCount();
    if (!modelHasAnim || frames < 1 || !animHasDisplayMatrices()) {
        std::printf("edition-3 model: the first actor has no animation\n");
        return false;
    }
    afterLoad();
    GlmActorFrame reference(g_qv3Actor);
    int32_t minimalFrame = 0;
    reference.evaluate(g_animLoader.m_pcFrames[0]);
    reference.skin();
    std::vector<ArrayDraw> draws;
    reference.appendDraws(draws);
    // A frame of the animation played forward, as a held F6 steps it.
    measure({"edition-3 model", qv3ModelFiles[curQV3ModelFile],
             [&] {
                 curAnimFrame = (curAnimFrame + 1) % frames;
                 animSetFrame(curAnimFrame);
                 renderCurrentMode();
             },
             [&] {
                 minimalFrame = (minimalFrame + 1) % frames;
                 reference.evaluate(g_animLoader.m_pcFrames[static_cast<size_t>(minimalFrame)]);
                 reference.skin();
                 glScalef(1.0f, -1.0f, 1.0f);
                 drawArrayList(draws);
                 // The view's render writes the frame's line itself, then flushes.
                 char line[64];
                 std::snprintf(line, sizeof line, "Cur Frame: %ld of %ld", static_cast<long>(minimalFrame) + 1,
                               static_cast<long>(frames));
                 drawOverlayLinesKeepingScene(fontBase, {{0.0f, 668.0f, line}});
                 glFlush();
             },
             [&] { curAnimFrame = minimalFrame = 0; }, &draws,
             "GLM evaluation of the next frame and skinning, then the strips, the frame's line and a flush"});
    return true;
}

bool benchQV3Level() {
    if (!qv3SceneFiles) return false;
    switchTo(0, 1, 0, 1, 0);
    Load_QV3_SceneFile(qv3SceneFiles[curQV3SceneFile]);
    afterLoad();
    SceneDrawList list;
    for (int32_t i = 0; qv3SceneSlots && i < numSceneSlots; ++i)
        if (qv3SceneSlots[i]) appendSceneDraws(*qv3SceneSlots[i], list);
    measure({"edition-3 level", qv3SceneFiles[curQV3SceneFile], renderCurrentMode,
             [&] {
                 glScalef(0.1f, -0.1f, -0.1f);
                 drawArrayList(list.draws);
             },
             nullptr, &list.draws, "the strips, each under its transform found once"});
    return true;
}

bool benchQV4() {
    if (!qv4Files) return false;
    switchTo(0, 0, 1, 0, 0);
    Load_QV4_File(qv4Files[curQV4File]);
    if (!g_qv4Model.primsLoaded) return false;
    afterLoad();
    measureSkinned<GlmQV4Frame>("edition 4", qv4Files[curQV4File], g_qv4Model, "GLM bind-pose skinning, then the strips");
    return true;
}

} // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / "view_frame_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);   // the viewer's default.cfg and log files
    const std::string command = std::string(QV_SAMPLE_DATA_PROGRAM) + " " + (dir / "data").string();
    if (std::system(command.c_str()) != 0 || !writeText(dir / "default.cfg", tourConfigInAWindow(dir / "data"))) {
        std::fputs("view_frame_bench: could not write the sample data\n", stderr);
        return 1;
    }
    if (!openViewerWindow()) {
        std::fputs("view_frame_bench: no viewer window (needs an X display)\n", stderr);
        return 1;
    }
    buildStartupLists();
    std::printf("views of the sample data in a %d x %d window\n", DisplayModeTable[d_dispmode].width,
                DisplayModeTable[d_dispmode].height);
    const struct {
        const char* name;
        bool (*run)();
    } views[] = {{"edition-2 level", benchQV2Level}, {"edition-2 model", benchQV2Model}, {"edition-3 model", benchQV3Model},
                 {"edition-3 level", benchQV3Level}, {"edition 4", benchQV4}};
    int failed = 0;
    for (const auto& view : views) {
        if (view.run()) continue;
        std::printf("%s: not measured (nothing loaded)\n", view.name);
        ++failed;
    }
    ShutdownViewer();
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);
    return failed == 0 ? 0 : 1;
}
