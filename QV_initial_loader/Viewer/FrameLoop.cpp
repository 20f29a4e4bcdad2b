#include "QV_initial_loader/Viewer/FrameLoop.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

#include "Kestrun/Camera/Camera.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FrameCounter.h"
#include "QV_initial_loader/Viewer/FrameInput.h"
#include "QV_initial_loader/Viewer/FreedMemory.h"
#include "QV_initial_loader/ViewerCore/KeyThrottle.h"
#include "QV_initial_loader/Viewer/ModeRender.h"
#include "QV_initial_loader/Viewer/Overlay.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/Viewer/WindowContext.h"
#include "platform/win32.h"

namespace {

void startTiming() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    perfFrequency = frequency.QuadPart;
    lastFrameTime = readFrameCounter();
    lastFpsTime = lastFrameTime;
}

void runFrame() {
    if (quitFlag) return;

    const DisplayMode& mode = DisplayModeTable[d_dispmode];
    const int centreX = mode.width / 2;
    const int centreY = mode.height / 2;
    const float animInterval = 1.0f / o_anim_frame_rate;
    dumpScene = 0;

    if (badDirCount > 1) {
        ShutdownViewer();
        MessageBoxA(nullptr, "--- ERROR ---\nQV2 Data Directory Is Invalid", "Terminal ERROR", MB_OK);
        // A failure: the run ends with 1, as the other ends that give up do.
        PostQuitMessage(1);
        return;
    }

    const int64_t now = readFrameCounter();
    const int64_t frameTicks = now - lastFrameTime;
    const float frameSeconds = static_cast<float>(frameTicks) / static_cast<float>(perfFrequency);
    animTimeAccum += frameSeconds;
    lastFrameTime = now;

    const float frameRate = GetFrameRate(&now);
    std::snprintf(fpsText, sizeof fpsText, "FPS %6.2f", frameRate);

    TickKeyThrottle(now, frameTicks);

    if (modelMode && animTimeAccum > animInterval) {
        animTimeAccum = 0.0f;
        pollAnimationKeys();
    }
    if (!keyThrottleActive) {
        pollThrottledCommands();
        if (keyThrottleActive) returnFreedMemoryOverBound();   // a key acted
    }

    applyMouseLook(centreX, centreY);
    applyMovement(frameSeconds);
    if (keyHeld(VK_F1)) {
        ShutdownViewer();
        std::exit(0);
    }

    viewCam.updateView();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderCurrentMode();
    printFrameOverlay();

    firstFrameTrace = 0;
    SwapBuffers(deviceContext);
}

void handleCharacter(WPARAM code) {
    if (code >= '0' && code <= '9') {
        if (o_test_mode || code == '4' || code == '5') {
            animTestMode = static_cast<int32_t>(code - '0');
            animSetFrame(0);
        }
    } else if (code == 0x1B) {
        PostQuitMessage(0);
    } else if (code == 'q' || code == 'Q') {
        ShutdownViewer();
        std::exit(0);
    }
}

} // namespace

float GetFrameRate(const int64_t* frameCounter) {
    const float seconds = static_cast<float>(*frameCounter - lastFpsTime) / static_cast<float>(perfFrequency);
    lastFpsTime = readFrameCounter();
    return 1.0f / seconds;
}

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        startTiming();
        return 0;
    case WM_PAINT:
        runFrame();
        return 0;
    case WM_CHAR:
        handleCharacter(wParam);
        return 0;
    case WM_CLOSE:
    case WM_DESTROY:
        ShutdownViewer();
        PostQuitMessage(0);
        return 0;
    case WM_MOUSEMOVE:
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
