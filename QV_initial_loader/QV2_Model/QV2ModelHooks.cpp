// Edition-2 model view: the first loadable model of a directory, the keys that step through
// files and directories, its animation found by the model's base name, and the test-mode reload
// of the fixed test animation.
#include <cstdarg>
#include <cstring>
#include <string>

#include "Kestrun/Camera/Camera.h"
#include "Kestrun/Diagnostics/FileUtils.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV2_Loader/QV2DirectorySearch.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV2_Model/QV2ModelHooks.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/ViewerCore/KeyInput.h"
#include "QV_initial_loader/ViewerCore/ViewerText.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "platform/win32.h"

namespace {

// More failed files than this in a row give a directory up.
constexpr int kModelAttemptLimit = 50;

[[gnu::format(printf, 1, 2)]] void trace(const char* format, ...) {
    if (!o_debug) return;
    va_list args;
    va_start(args, format);
    logMessageList(1, format, args);
    va_end(args);
}

void resetCamera() { viewCam.eye = Vector3(0.0f, 0.0f, 0.0f); }

const char* currentModelFile() { return qv2ModelFiles[curQV2ModelFile]; }

void showCurrentFile() {
    if (qv2ModelFiles) setStatusLine("FILE: %s", currentModelFile());
}

// Attaches the first animation whose path holds the model's base name; found serves every
// search of one key handler call.
void searchAnimation(const char* modelFile, bool& found) {
    if (!o_qv2_anim) {
        g_qv2Model.m_bAnimLoaded = 0;
        modelHasAnim = 0;
        return;
    }
    char baseName[512];
    if (GetBaseName(modelFile, baseName, sizeof baseName)) {
        logMessage(1, "CHECKKKKKKKKKKK: The model '%s' basename is '%s'", modelFile, baseName);
        for (curQV2AnimFile = 0; curQV2AnimFile < numQV2AnimFiles && !found; ++curQV2AnimFile) {
            const char* anim = qv2AnimFiles[curQV2AnimFile];
            if (std::strstr(anim, baseName) && g_qv2Model.loadAnim(&g_animLoader, anim) != 0) found = true;
        }
    }
    g_qv2Model.m_bAnimLoaded = found ? 1 : 0;
    modelHasAnim = found ? 1 : 0;
}

bool giveUpModelDirectory(const char* dir, int attempts) {
    return giveUpDirectory(curQV2ModelDir, numQV2ModelDirs, "Load_QV2_ModelFile", dir, "MDL", attempts,
                           attempts > kModelAttemptLimit, numQV2ModelFiles);
}

void afterModelLoaded(bool& found) {
    resetCamera();
    searchAnimation(currentModelFile(), found);
}

// One step through the file list; the list may wrap once per handler call, after that the
// directory is abandoned (and true returned).
bool stepModel(int step, bool& wrapped, bool& found) {
    g_qv2TexIndex.ReleaseTexInMem();
    curQV2ModelFile += step;
    if (curQV2ModelFile >= numQV2ModelFiles) curQV2ModelFile = 0;
    if (curQV2ModelFile < 0) curQV2ModelFile = numQV2ModelFiles - 1;
    g_qv2Model.releaseData();
    while (g_qv2Model.loadData(currentModelFile()) == 0) {
        if (step > 0 && o_debug)
            logMessage(1,
                       "Process_QV2_ModelKeyInput( ) - NOTE: Couldn't load model file %ld of %ld, '%s' in dir '%s'\n"
                       "\tAttempting next load...",
                       static_cast<long>(curQV2ModelFile) + 1, static_cast<long>(numQV2ModelFiles), currentModelFile(),
                       qv2ModelDirs[curQV2ModelDir]);
        curQV2ModelFile += step;
        const bool past = step > 0 ? curQV2ModelFile >= numQV2ModelFiles : curQV2ModelFile < 0;
        if (!past) continue;
        if (wrapped) {
            curQV2ModelDir = (curQV2ModelDir + step + numQV2ModelDirs) % numQV2ModelDirs;
            badDirCount = 0;
            Load_QV2_ModelFile(qv2ModelDirs[curQV2ModelDir]);
            return true;
        }
        wrapped = true;
        curQV2ModelFile = step > 0 ? 0 : numQV2ModelFiles - 1;
    }
    afterModelLoaded(found);
    return false;
}

void stepDirectory(int step) {
    if (numQV2ModelDirs <= 0) return;
    curQV2ModelDir = (curQV2ModelDir + step + numQV2ModelDirs) % numQV2ModelDirs;
    qv2DirStep = step;
    badDirCount = 0;
    curQV2ModelFile = 0;
    Load_QV2_ModelFile(qv2ModelDirs[curQV2ModelDir]);
    showCurrentFile();
}

// The first loadable model of one directory; false when the directory was given up (the current
// directory then names the next one to try).
bool loadModelDirectory(const char* dir) {
    singleSceneMode = true;
    trace("Load_QV2_ModelFile( %s ) - About to clean model file listing", dir);
    FreeFilelist(numQV2ModelFiles, &qv2ModelFiles);
    if (o_debug)
        logMessage(1, "Load_QV2_ModelFile( %s ) - About to clean anim file listing - num: %ld", dir,
                   static_cast<long>(numQV2AnimFiles));
    trace("Load_QV2_ModelFile( %s ) - About to delete model data", dir);
    g_qv2Model.releaseData();
    trace("Load_QV2_ModelFile( %s ) - About to delete old texture data", dir);
    g_qv2TexIndex.ReleaseAllTex();
    trace("Load_QV2_ModelFile( %s ) - Done with cleanup - now loading data for current dir", dir);

    curQV2ModelFile = 0;
    numQV2ModelFiles = GetDirectoryFilelist(dir, "*.mdl", &qv2ModelFiles);
    g_qv2TexIndex.BuildTexList(dir);
    if (o_debug && numQV2ModelFiles > 0)
        logMessage(1, "Load_QV2_ModelFile() - FILE [%s]  Model Files [ first: \"%s\"  last: \"%s\" ]", dir,
                   qv2ModelFiles[0], qv2ModelFiles[numQV2ModelFiles - 1]);
    if (numQV2ModelFiles <= 0) return !giveUpModelDirectory(dir, 0);
    int attempts = 0;
    while (curQV2ModelFile < numQV2ModelFiles && g_qv2Model.loadData(currentModelFile()) == 0) {
        ++attempts;
        ++curQV2ModelFile;
        if (curQV2ModelFile >= numQV2ModelFiles || numQV2ModelFiles <= 1 || attempts > kModelAttemptLimit)
            return !giveUpModelDirectory(dir, attempts);
        if (o_debug)
            logMessage(1, "Load_QV2_ModelFile() - POST CHECK: curQV2SceneFile is [%ld]= %s",
                       static_cast<long>(curQV2ModelFile), currentModelFile());
    }
    if (g_qv2Model.m_bLoaded) {
        bool found = false;
        afterModelLoaded(found);
    }
    showCurrentFile();
    if (o_debug)
        logMessage(1, "Load_QV2_ModelFile() - EXIT CHECK: curQV2ModelFile is [%ld]= %s",
                   static_cast<long>(curQV2ModelFile), currentModelFile());
    return true;
}

} // namespace

void Load_QV2_ModelFile(const char* dir) {
    // A directory given up passes on to the next one in a loop, not a call: thousands of
    // directories that all fail must not use up the stack. Two wraps of the list end it.
    while (dir && badDirCount < 2 && !loadModelDirectory(dir)) dir = qv2ModelDirs[curQV2ModelDir];
}

void Process_QV2_ModelKeyInput() {
    bool wrapped = false;
    bool found = false;
    if (keyHeld(VK_LCONTROL)) stepDirectory(-1);
    if (keyHeld(VK_RCONTROL)) stepDirectory(+1);
    if (numQV2ModelFiles <= 0 || !qv2ModelFiles) return;
    if (keyHeld(VK_LSHIFT)) {
        if (curQV2ModelFile > 0 && stepModel(-1, wrapped, found)) return;
        showCurrentFile();
    }
    if (keyHeld(VK_RSHIFT)) {
        if (curQV2ModelFile < numQV2ModelFiles && stepModel(+1, wrapped, found)) return;
        showCurrentFile();
    }
}

// The model's textures live in the texture index: they go with it.
void releaseQV2Model() {
    g_qv2Model.releaseData();
    g_qv2TexIndex.ReleaseAllTex();
}

void renderQV2Model() { g_qv2Model.render(); }

void qv2ModelPrevFrame() { g_qv2Model.prevFrame(); }

void qv2ModelNextFrame() { g_qv2Model.nextFrame(); }

int32_t reloadQV2TestAnimation(const char* path) {
    // Test mode shows no edition-2 model, and an animation needs a skeleton to decode: the
    // test animation's own model, beside it, provides one.
    if (!g_qv2Model.m_bLoaded) g_qv2Model.loadData(testModelPathFor(path).c_str());
    return g_qv2Model.loadAnim(&g_animLoader, path);
}

std::string testModelPathFor(const char* anmPath) {
    std::string path = anmPath ? anmPath : "";
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
    return path + ".mdl";
}
