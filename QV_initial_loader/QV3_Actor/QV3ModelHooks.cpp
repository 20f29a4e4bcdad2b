#include <string>

#include "Kestrun/Camera/Camera.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV3_Actor/ActorAnimationLink.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Actor/QV3ModelKeys.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/KeyInput.h"
#include "QV_initial_loader/ViewerCore/KeyThrottle.h"
#include "QV_initial_loader/ViewerCore/ViewerText.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "platform/win32.h"

int32_t curQV3Model = 0;
int32_t minQV3Model = 0;
int32_t maxQV3Model = 0;

namespace {

constexpr const char* kNoModelFilesCaption = "No QV3 Model Files Exist In The Data Directory - Check default.cfg";
constexpr const char* kNoLoadableModelCaption = "No QV3 model could be loaded from any archive - Check default.cfg";

void debugLog(const char* text) {
    if (o_debug) logMessage(1, "%s", text);
}

// The part the DELETE / INSERT keys chose, brought back within the model now shown.
void keepModelPartInRange() {
    if (qv3ModelPart >= g_qv3Actor.numPrimitives) qv3ModelPart = g_qv3Actor.numPrimitives - 1;
    if (qv3ModelPart < -1) qv3ModelPart = -1;
}

// The tries of one action share the archive they read, opened and its index read once.
bool loadModelNumber(ArcArchive& archive, int32_t number) {
    const bool loaded = g_qv3Actor.loadModel(archive, number) != 0;
    keepModelPartInRange();
    return loaded;
}

// The first animation is searched in the archive the model came from, within the same action.
void attachAndLoadFirstAnimation(ArcArchive& archive) {
    actorAnimationLink.attach(g_qv3Actor);
    modelHasAnim = actorAnimationLink.loadFirst(archive) != 0 ? 1 : 0;
}

// Moves to the next archive of the list for a model search that began in startFile; false, after
// the terminal box and the quit message, when that is where it began.
bool nextArchiveOrQuit(LONG startFile, ArcArchive& archive) {
    curQV3ModelFile = (curQV3ModelFile + 1) % numQV3ModelFiles;
    if (curQV3ModelFile != startFile) {
        archive.use(qv3ModelFiles[curQV3ModelFile]);
        minQV3Model = g_qv3Actor.getMinModel(archive);
        maxQV3Model = g_qv3Actor.getMaxModel(archive);
        return true;
    }
    MessageBoxA(nullptr, "TERMINAL ERROR", kNoLoadableModelCaption, MB_OK);
    PostQuitMessage(1);
    return false;
}

void beginModelStep() {
    StartKeyThrottle();
    deleteActorTextures();
    actorAnimationLink.release();
    curAnimFrame = 0;
    modelHasAnim = 0;
}

void previousModel(bool& wrapped) {
    beginModelStep();
    const LONG startFile = curQV3ModelFile;
    ArcArchive archive(qv3ModelFiles[curQV3ModelFile]);
    for (;;) {
        --curQV3Model;
        if (curQV3Model < minQV3Model) {
            if (!wrapped) {
                // The wrap tries the record at the bound first: a model too small for the scan
                // to count can be stored there.
                curQV3Model = maxQV3Model;
                wrapped = true;
            } else {
                if (!nextArchiveOrQuit(startFile, archive)) return;
                curQV3Model = maxQV3Model - 1;
                wrapped = false;
            }
        }
        if (loadModelNumber(archive, curQV3Model)) break;
    }
    attachAndLoadFirstAnimation(archive);
}

void nextModel(bool& wrapped) {
    beginModelStep();
    const LONG startFile = curQV3ModelFile;
    ArcArchive archive(qv3ModelFiles[curQV3ModelFile]);
    for (;;) {
        ++curQV3Model;
        if (curQV3Model >= maxQV3Model) {
            if (!wrapped) {
                curQV3Model = minQV3Model;
                wrapped = true;
            } else {
                if (!nextArchiveOrQuit(startFile, archive)) return;
                curQV3Model = minQV3Model;
                wrapped = false;
            }
        }
        if (loadModelNumber(archive, curQV3Model)) break;
    }
    attachAndLoadFirstAnimation(archive);
}

// Left CTRL falls back to a level view when no archive holds a loadable model.
void levelViewFallback() {
    if (qv2SceneDirs != nullptr && numQV2SceneDirs > 0) {
        auxModeQV2 = 1;
        auxModeQV3Scene = 0;
        auxModeModel = 0;
        badDirCount = 0;
        Load_QV2_SceneFile(qv2SceneDirs[curQV2SceneDir]);
    } else if (qv3SceneFiles != nullptr && numQV3SceneFiles > 0) {
        auxModeQV2 = 0;
        auxModeQV3Scene = 1;
        auxModeModel = 0;
        Load_QV3_SceneFile(qv3SceneFiles[curQV3SceneFile]);
    }
}

bool loadModelArchive(ArcArchive& archive);

void stepArchive(int direction, bool& wrapped) {
    StartKeyThrottle();
    // Every archive the step goes through is one action's.
    ArcArchive archive(nullptr);
    actorAnimationLink.release();
    curAnimFrame = 0;
    if (direction > 0) modelHasAnim = 0;
    for (;;) {
        curQV3ModelFile += direction;
        const bool off = direction < 0 ? curQV3ModelFile < 0 : curQV3ModelFile >= numQV3ModelFiles;
        if (off && !wrapped) {
            curQV3ModelFile = direction < 0 ? numQV3ModelFiles - 1 : 0;
            wrapped = true;
        } else if (off) {
            // Back on the list, so the status line and the next key find a valid entry.
            curQV3ModelFile = direction < 0 ? 0 : numQV3ModelFiles - 1;
            MessageBoxA(nullptr, "ERROR", kNoModelFilesCaption, MB_OK);
            if (direction < 0) levelViewFallback();
            return;
        }
        archive.use(qv3ModelFiles[curQV3ModelFile]);
        if (loadModelArchive(archive)) return;
    }
}

} // namespace

void deleteActorTextures() { g_texMgr.DeleteTexturesWithPrefix(""); }

bool loadQV3ModelArchive(const char* path) {
    if (path == nullptr) return false;
    ArcArchive archive(path);
    return loadModelArchive(archive);
}

namespace {

bool loadModelArchive(ArcArchive& archive) {
    if (o_debug) logMessage(1, "Load_QV3_ModelFile( ) - Loading QV3 Models from [%s]", archive.path());
    actorAnimationLink.release();
    curAnimFrame = 0;
    modelHasAnim = 0;
    deleteActorTextures();
    debugLog("                      - Checking for minimum and maximum model numbers");
    bool loaded = false;
    curQV3Model = minQV3Model = g_qv3Actor.getMinModel(archive);
    maxQV3Model = g_qv3Actor.getMaxModel(archive);
    if (o_debug) {
        logMessage(1, "                      - Model Numbers [ min: %d  max: %d ]", static_cast<int>(minQV3Model),
                   static_cast<int>(maxQV3Model));
    }
    for (int32_t m = curQV3Model; m < maxQV3Model && !loaded; ++m) {
        loaded = loadModelNumber(archive, m);
        if (loaded) curQV3Model = m;
    }
    if (!loaded) return false;
    attachAndLoadFirstAnimation(archive);
    viewCam.eye = Vector3(0.0f, 0.0f, 0.0f);
    return true;
}

} // namespace

void Load_QV3_ModelFile(const char* archive) { loadQV3ModelArchive(archive); }

void Process_QV3_ModelKeyInput() {
    if (qv3ModelFiles == nullptr || numQV3ModelFiles <= 0) return;
    bool wrapped = false;
    if (keyHeld(VK_LCONTROL)) stepArchive(-1, wrapped);
    if (keyHeld(VK_RCONTROL)) stepArchive(1, wrapped);
    if (keyHeld(VK_LSHIFT) && curQV3Model > minQV3Model) previousModel(wrapped);
    if (keyHeld(VK_RSHIFT) && curQV3Model < maxQV3Model) nextModel(wrapped);
    if (keyHeld(VK_F2)) {
        StartKeyThrottle();
        o_dumpmeshdata = true;
        ArcArchive archive(qv3ModelFiles[curQV3ModelFile]);
        loadModelNumber(archive, curQV3Model);
        o_dumpmeshdata = false;
    }
    setStatusLine("FILE: %s  SCENE: %d of %d", qv3ModelFiles[curQV3ModelFile], static_cast<int>(curQV3Model),
                  static_cast<int>(maxQV3Model - 1));
}

void releaseQV3Actor() { g_qv3Actor.release(); }
void drawQV3Actor(int32_t part) { g_qv3Actor.draw(part); }
int32_t qv3ActorPrimitiveCount() { return g_qv3Actor.numPrimitives; }

void loadTestActor(const char* path, int32_t modelNumber) {
    ArcArchive archive(path);
    loadModelNumber(archive, modelNumber);
}

void attachTestActorToAnimation() { actorAnimationLink.attach(g_qv3Actor); }
