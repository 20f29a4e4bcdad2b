#include "QV_initial_loader/Viewer/FrameInput.h"

#include "Kestrun/Camera/Camera.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/Viewer/DataRelease.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/KeyInput.h"
#include "QV_initial_loader/ViewerCore/KeyThrottle.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "platform/win32.h"

namespace {

void trace(const char* text) {
    if (o_debug) logMessage(1, "%s", text);
}

const char* entryAt(char** list, LONG index) { return list != nullptr ? list[index] : nullptr; }

void loadQV2Entry() {
    if (modelMode) {
        Load_QV2_ModelFile(entryAt(qv2ModelDirs, curQV2ModelDir));
    } else {
        Load_QV2_SceneFile(entryAt(qv2SceneDirs, curQV2SceneDir));
    }
}

void loadQV3Entry() {
    if (modelMode) {
        Load_QV3_ModelFile(entryAt(qv3ModelFiles, curQV3ModelFile));
    } else {
        Load_QV3_SceneFile(entryAt(qv3SceneFiles, curQV3SceneFile));
    }
}

void toggleOnKey(int virtualKey, uint8_t& flag) {
    if (!keyHeld(virtualKey)) return;
    flag = !flag;
    StartKeyThrottle();
}

void runModeKeyHandler() {
    if (o_test_mode) {
        Process_QV2_AnimTestKeyInput();
        pollModelPartKeys();
        return;
    }
    if (qv2Mode) {
        if (modelMode) Process_QV2_ModelKeyInput(); else Process_QV2_SceneKeyInput();
    } else if (qv3Mode) {
        if (modelMode) {
            pollModelPartKeys();
            Process_QV3_ModelKeyInput();
        } else {
            Process_QV3_SceneKeyInput();
        }
    } else if (qv4Mode) {
        Process_QV4_KeyInput();
    } else {
        return;
    }
    StartKeyThrottle();
}

// The list the current view would load from in an edition.
bool qv2ViewListFilled() { return modelMode ? qv2ModelDirs != nullptr : qv2SceneDirs != nullptr; }
bool qv3ViewListFilled() { return modelMode ? qv3ModelFiles != nullptr : qv3SceneFiles != nullptr; }

void pollEditionSwitches() {
    if (o_test_mode) return;
    if ((qv2SceneDirs != nullptr || qv2ModelDirs != nullptr) && keyHeld(VK_F9) && !qv2Mode) {
        if (!qv2ViewListFilled()) return;
        qv2Mode = 1;
        qv3Mode = 0;
        qv4Mode = 0;
        DeleteAllData();
        trace("WM_PAINT - Switching Mode to QV2 - About to delete QV3 Tex");
        badDirCount = 0;
        loadQV2Entry();
        StartKeyThrottle();
    } else if ((qv3SceneFiles != nullptr || qv3ModelFiles != nullptr) && keyHeld(VK_F10) && !qv3Mode) {
        if (!qv3ViewListFilled()) return;
        trace("WM_PAINT - Switching Mode to QV3 - About to delete QV2/4 Tex");
        DeleteAllData();
        qv2Mode = 0;
        qv3Mode = 1;
        qv4Mode = 0;
        loadQV3Entry();
        StartKeyThrottle();
    } else if (qv4Files != nullptr && keyHeld(VK_F11) && !auxModeModel) {
        trace("WM_PAINT - Switching Mode to QV4 - About to delete QV2/3 Tex");
        DeleteAllData();
        qv2Mode = 0;
        qv3Mode = 0;
        qv4Mode = 1;
        Load_QV4_File(qv4Files[curQV4File]);
        StartKeyThrottle();
    }
}

void pollViewSwitch() {
    if (!keyHeld(VK_F4) || (!modelMode && !sceneMode)) return;
    const bool toScene = modelMode != 0;
    // The list F4 would load from; edition 4 loads nothing and needs none.
    if (qv2Mode && (toScene ? qv2SceneDirs == nullptr : qv2ModelDirs == nullptr)) return;
    if (qv3Mode && (toScene ? qv3SceneFiles == nullptr : qv3ModelFiles == nullptr)) return;
    if (toScene) {
        trace("WM_PAINT - Switching to SCENE MODE");
        sceneMode = 1;
        modelMode = 0;
        DeleteAllData();
        if (qv2Mode) {
            trace("WM_PAINT - Switching to SCENE MODE - Loading QV2 Scene");
            Load_QV2_SceneFile(qv2SceneDirs[curQV2SceneDir]);
        } else if (qv3Mode) {
            trace("WM_PAINT - Switching to SCENE MODE - Loading QV3 Scene");
            Load_QV3_SceneFile(qv3SceneFiles[curQV3SceneFile]);
        }
    } else {
        trace("WM_PAINT - Switching to MODEL MODE");
        sceneMode = 0;
        modelMode = 1;
        DeleteAllData();
        if (qv2Mode) {
            trace("WM_PAINT - Switching to MODEL MODE - Loding QV2 Model");
            Load_QV2_ModelFile(qv2ModelDirs[curQV2ModelDir]);
        } else if (qv3Mode) {
            trace("WM_PAINT - Switching to MODEL MODE - Loding QV3 Model");
            Load_QV3_ModelFile(qv3ModelFiles[curQV3ModelFile]);
        }
    }
    StartKeyThrottle();
}

} // namespace

void pollActorFrameKeys(bool requireAnimation) {
    if (requireAnimation && !modelHasAnim) return;
    if (keyHeld(VK_F3)) {
        animLoadNextAnim();
        curAnimFrame = 0;
    }
    const int32_t frames = animFrameCount();
    if (frames < 1) return;
    if (keyHeld(VK_F5)) {
        if (curAnimFrame == 0) curAnimFrame = frames;
        curAnimFrame -= 1;
        animSetFrame(curAnimFrame);
    }
    if (keyHeld(VK_F6)) {
        curAnimFrame = (curAnimFrame + 1) % frames;
        animSetFrame(curAnimFrame);
    }
}

void pollAnimationKeys() {
    if (qv3Mode) {
        pollActorFrameKeys(true);
    } else if (qv2Mode) {
        if (keyHeld(VK_F5)) qv2ModelPrevFrame();
        if (keyHeld(VK_F6)) qv2ModelNextFrame();
    }
}

void pollModelPartKeys() {
    const int32_t parts = qv3ActorPrimitiveCount();
    if (keyHeld(VK_END)) {
        qv3ModelPart = -1;
        StartKeyThrottle();
    }
    if (keyHeld(VK_DELETE) && parts >= 1) {
        qv3ModelPart = (qv3ModelPart + 1) % parts;
        StartKeyThrottle();
    }
    if (keyHeld(VK_INSERT) && parts >= 1) {
        if (qv3ModelPart < 1) qv3ModelPart = parts;
        qv3ModelPart -= 1;
        StartKeyThrottle();
    }
}

void pollThrottledCommands() {
    toggleOnKey(VK_F7, drawStaticPrims);
    toggleOnKey(VK_F8, drawVarPrims);
    toggleOnKey(VK_F12, displayMatrices);
    runModeKeyHandler();
    pollEditionSwitches();
    pollViewSwitch();
}

void applyMouseLook(int centreX, int centreY) {
    POINT cursor{};
    GetCursorPos(&cursor);
    // Before the first frame the pointer is wherever it was when the viewer started, on a screen
    // larger than the window far from the window's centre: the look starts from there instead of
    // turning the first view by that distance.
    if (mouseLookStarted) {
        mouseYaw += centreX - cursor.x;
        mousePitch += cursor.y - centreY;
    }
    mouseLookStarted = 1;
    SetCursorPos(centreX, centreY);
    if (mousePitch > 89) mousePitch = 89;
    if (mousePitch < -89) mousePitch = -89;
    mouseYaw %= 360;
    viewCam.setAngles(mouseYaw, mousePitch);
}

void applyMovement(float frameSeconds) {
    const float factor = (numSceneSlots == 1 || modelMode || o_test_mode) ? 10.0f : 100.0f;
    const float step = factor * frameSeconds * o_movementrate;
    if (keyHeld(VK_UP)) viewCam.moveForward(step);
    if (keyHeld(VK_DOWN)) viewCam.moveForward(-step);
    if (keyHeld(VK_LEFT)) viewCam.strafe(step);
    if (keyHeld(VK_RIGHT)) viewCam.strafe(-step);
}
