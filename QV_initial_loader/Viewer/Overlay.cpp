#include "QV_initial_loader/Viewer/Overlay.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>

#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/Viewer/FrameInput.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "platform/win32.h"

char fpsText[kFpsTextSize] = "";

void BuildFont() {
    HFONT font = CreateFont(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
    SelectObject(deviceContext, font);
    fontBase = glGenLists(kFontLists);
    wglUseFontBitmapsA(deviceContext, 0, kFontLists, fontBase);
    DeleteObject(font);
}

namespace {

[[gnu::format(printf, 3, 4)]] void printLine(float x, float y, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    PrintText(x, y, line, textColour);
}

const char* yesNo(uint8_t flag) { return flag ? "Yes" : "No"; }
char yn(uint8_t flag) { return flag ? 'Y' : 'N'; }

long texturesInMemory() {
    if (qv2Mode) return qv2TexturesInMemory();
    return static_cast<long>(g_texMgr.textures.size());
}

void printHelp() {
    constexpr float x = 300.0f;
    printLine(x, 600, "     - - - H E L P - - -    ");
    printLine(x, 580, "ESC - Exit   ");
    printLine(x, 560, "F2  - Dump Model (if available)");
    printLine(x, 540, modelHasAnim ? "F3  - Load Next Anim File" : "F3  - Toggle Debug Log");
    printLine(x, 520, "F4  - Toggle Model/Scene Mode");
    printLine(x, 500, modelHasAnim ? "F5  - Decrease Frame Num" : "F7  - Toggle Static Prim Draw");
    printLine(x, 480, modelHasAnim ? "F6  - Increase Frame Num" : "F8  - Toggle Var Prim Draw");
    printLine(x, 460, "F9  - Switch to QV2 Mode");
    printLine(x, 440, "F10 - Switch to QV3 Mode");
    printLine(x, 420, "F11 - Switch to QV4 Mode");
    printLine(x, 400, "F12 - Display Matricies for Models (if possible)");
    printLine(x, 380, "L/R CTRL - Cycle Through Files/Dirs");
    printLine(x, 360, "L/R SHFT - Cycle Through Models/Levels");
}

} // namespace

void printActorFrameLine(bool animationShown) {
    long parts = qv3ActorPrimitiveCount();
    if (animationShown) {
        long frames = animFrameCount();
        if (qv3ModelPart > -1) {
            printLine(0, 668, "Cur Frame: %ld of %ld   ModelPart: %ld of %ld", static_cast<long>(curAnimFrame) + 1,
                      frames, static_cast<long>(qv3ModelPart), parts - 1);
        } else {
            printLine(0, 668, "Cur Frame: %ld of %ld", static_cast<long>(curAnimFrame) + 1, frames);
        }
    } else if (qv3ModelPart > -1) {
        printLine(0, 668, "No Animation For Model   ModelPart: %ld of %ld", static_cast<long>(qv3ModelPart),
                  parts - 1);
    } else {
        printLine(0, 668, "No Animation For Model");
    }
}

void printQV3DrawLine() {
    if (drawStaticPrims && drawVarPrims) return;
    printLine(0, 688, "DRAW: Odd Trans: %3s   Even Trans: %s", yesNo(drawStaticPrims), yesNo(drawVarPrims));
}

void printTestToggleLine() {
    printLine(0, 28, "Tests: Trnsps 0: %c  8: %c   Swap 0: %c  8: %c   Use1st 0: %c  8: %c", yn(testTrnsps0),
              yn(testTrnsps8), yn(testSwap0), yn(testSwap8), yn(testUse1st0), yn(testUse1st8));
}

void printFrameOverlay() {
    PrintText(0, 748, statusLine, textColour);
    PrintText(0, 708, fpsText, textColour);
    if (displayMatrices && !modelMode) PrintText(0, 688, "Displaying Matricies", textColour);
    printLine(0, 728, "Tex In Mem: %3.3ld", texturesInMemory());
    PrintText(0, 10, "Hold 'HOME' For Help", textColour);
    if (qv2Mode && sceneMode && !o_test_mode && qv2SceneHasGroups()) {
        printLine(0, 688, "DRAW: Static Prim: %3s   Var Prim: %s", yesNo(drawStaticPrims), yesNo(drawVarPrims));
    }
    if (keyHeld(VK_HOME)) printHelp();
}
