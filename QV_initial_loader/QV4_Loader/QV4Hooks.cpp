// Edition 4 in the viewer: one model file at a time from qv4Files, SHIFT and CTRL step through
// the list, skipping files that do not load; a search that wraps twice (counted together with
// edition 2's) ends with nothing loaded.
#include <string>

#include "Kestrun/Camera/Camera.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/KeyInput.h"
#include "QV_initial_loader/ViewerCore/ViewerText.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

namespace {

constexpr int32_t kAttemptThreshold = 500;

// Every record's name is there to be found, so no delete of them fails.
void releaseModelAndTextures() {
    g_texMgr.DeleteTexturesWithPrefix("");
    g_qv4Model.release();
}

void resetCameraWhenLoaded() {
    if (g_qv4Model.primsLoaded) viewCam.eye = Vector3(0.0f, 0.0f, 0.0f);
}

void showCurrentFile() {
    if (curQV4File >= 0 && curQV4File < numQV4Files) setStatusLine("FILE: %s", qv4Files[curQV4File]);
}

bool loads(LONG index) {
    return g_qv4Model.loadData(qv4Files[index]) != 0;
}

void postCheck(const char* caller) {
    if (o_debug)
        logMessage(1, "%s - POST CHECK: curQV4File is [%ld]= %s", caller, static_cast<long>(curQV4File),
                   curQV4File >= 0 && curQV4File < numQV4Files ? qv4Files[curQV4File] : "");
}

// A search that ends with nothing loaded puts curQV4File back where it began (which the status
// line still names), so the index never leaves the list whatever the search ran past.

// One step of a key's search; false when the search ends with nothing loaded.
bool stepBack(int32_t& attempts) {
    const LONG start = curQV4File;
    releaseModelAndTextures();
    --curQV4File;
    while (!loads(curQV4File)) {
        --curQV4File;
        ++attempts;
        if (curQV4File < 0 || numQV4Files <= 1 || attempts > kAttemptThreshold) {
            if (badDirCount != 0) {
                curQV4File = start;
                return false;
            }
            ++badDirCount;
            curQV4File = numQV4Files - 1;
        }
        if (attempts > kAttemptThreshold) {
            logMessage(1, "Process_QV4_KeyInput( ) - ERROR: Bad Loop Counter Reached threshold %d In Directory", attempts);
            return false;
        }
        postCheck("Process_QV4_KeyInput()");
    }
    return true;
}

bool stepForward(int32_t& attempts) {
    const LONG start = curQV4File;
    releaseModelAndTextures();
    curQV4File = (curQV4File + 1) % numQV4Files;
    while (!loads(curQV4File)) {
        ++curQV4File;
        ++attempts;
        if (curQV4File >= numQV4Files || numQV4Files <= 1 || attempts > kAttemptThreshold) {
            if (badDirCount != 0) {
                curQV4File = start;
                return false;
            }
            ++badDirCount;
            curQV4File = 0;
        }
        if (attempts > kAttemptThreshold) {
            logMessage(1, "Process_QV4_KeyInput( ) - ERROR: Bad Loop Counter Reached threshold %d In Directory", attempts);
            return false;
        }
        postCheck("Process_QV4_KeyInput()");
    }
    return true;
}

} // namespace

void Load_QV4_File(const char* path) {
    if (!path || badDirCount >= 2) return;
    singleSceneMode = true;
    releaseModelAndTextures();
    if (curQV4File < 0 || curQV4File >= numQV4Files) curQV4File = 0;
    const LONG start = curQV4File;
    int32_t attempts = 0;
    while (curQV4File < numQV4Files && !loads(curQV4File)) {
        ++curQV4File;
        ++attempts;
        if (curQV4File >= numQV4Files || numQV4Files <= 1 || attempts > kAttemptThreshold) {
            if (badDirCount != 0) {
                curQV4File = start;
                return;
            }
            ++badDirCount;
            curQV4File = 0;
        }
        if (attempts > kAttemptThreshold)
            logMessage(1, "Load_QV4_File( %s ) - ERROR: Bad Loop Counter Reached threshold %d In Directory", path, attempts);
        if (numQV4Files <= 1) logMessage(1, "Load_QV4_File( %s ) - ERROR: No Files Found In Directory", path);
        postCheck("Load_QV4_File()");
    }
    resetCameraWhenLoaded();
    showCurrentFile();
    if (o_debug)
        logMessage(1, "Load_QV4_File() - EXIT CHECK: curQV2ModelFile is [%ld]= %s", static_cast<long>(curQV4File),
                   curQV4File >= 0 && curQV4File < numQV4Files ? qv4Files[curQV4File] : "");
}

void Process_QV4_KeyInput() {
    if (!qv4Files || numQV4Files <= 0) return;
    int32_t attempts = 0;
    if (keyHeld(0xA0) || keyHeld(0xA2)) {
        if (curQV4File > 0) {
            if (!stepBack(attempts)) return;
            resetCameraWhenLoaded();
        }
        showCurrentFile();
    }
    if (keyHeld(0xA1) || keyHeld(0xA3)) {
        if (curQV4File < numQV4Files) {
            if (!stepForward(attempts)) return;
            resetCameraWhenLoaded();
        }
        showCurrentFile();
    }
}

void releaseQV4Model() { g_qv4Model.release(); }

void renderQV4Model() { g_qv4Model.render(); }
