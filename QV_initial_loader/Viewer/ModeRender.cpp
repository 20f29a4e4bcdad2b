#include "QV_initial_loader/Viewer/ModeRender.h"

#include <GL/gl.h>

#include "Kestrun/Diagnostics/DebugDraw.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/Viewer/FrameInput.h"
#include "QV_initial_loader/GlobalObjects/GlobalObjects.h"
#include "QV_initial_loader/Viewer/Overlay.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"

namespace {

// The test block polls the frame keys at a fixed 24 steps a second.
constexpr float kTestFrameInterval = 0.04166f;

void firstFrameNote(const char* text) {
    if (firstFrameTrace) logMessage(1, "%s", text);
}

void renderTestBlock() {
    firstFrameNote("WM_PAINT - In testMode render block");
    drawJointAxes(g_identityMatrix, 20.0f, 0, -1);
    glScalef(1.0f, -1.0f, 1.0f);
    if (animTimeAccum > kTestFrameInterval) {
        animTimeAccum = 0.0f;
        pollActorFrameKeys(false);
    }
    if (animLoaded()) {
        firstFrameNote("WM_PAINT - Model Has animation...about to call render");
        renderAnimatedActor(qv3ModelPart);
        printActorFrameLine(true);
    } else {
        firstFrameNote("WM_PAINT - Model does NOT have animations... calling Render2");
        drawQV3Actor(qv3ModelPart);
        printActorFrameLine(false);
    }
    printTestToggleLine();
}

void renderQV3ModelView() {
    glScalef(1.0f, -1.0f, 1.0f);
    const bool animationShown = modelHasAnim && animHasDisplayMatrices();
    if (animationShown) {
        renderAnimatedActor(-1);
    } else {
        drawQV3Actor(qv3ModelPart);
    }
    printActorFrameLine(animationShown);
    glFlush();
    printQV3DrawLine();
}

} // namespace

void renderCurrentMode() {
    if (o_test_mode) {
        renderTestBlock();
    } else if (qv2Mode) {
        glScalef(1.0f, -1.0f, -1.0f);
        if (modelMode) renderQV2Model(); else renderQV2Scenes();
        glFlush();
    } else if (qv3Mode && modelMode) {
        renderQV3ModelView();
    } else if (qv3Mode) {
        glScalef(0.1f, -0.1f, -0.1f);
        renderQV3Scenes();
        glFlush();
        printQV3DrawLine();
    } else if (qv4Mode) {
        glScalef(1.0f, -1.0f, -1.0f);
        renderQV4Model();
        glFlush();
    }
}
