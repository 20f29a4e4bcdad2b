#include "QV_initial_loader/QV3_Scene/QV3SceneHooks.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Kestrun/Camera/Camera.h"
#include "Kestrun/Log/FormatText.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/KeyInput.h"
#include "QV_initial_loader/ViewerCore/ViewerText.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "platform/win32.h"

SceneMap** qv3SceneSlots = nullptr;
int32_t curQV3Scene = 0;
int32_t minQV3Scene = 0;
int32_t maxQV3Scene = 0;

namespace {

constexpr const char* kMultiLevelArchive = "bgcc.arc";
constexpr const char* kNotLoaded = "MessagePump::Paint - Could not load scene # %d";

void destroySlot(int32_t slot) {
    delete qv3SceneSlots[slot];
    qv3SceneSlots[slot] = nullptr;
}

// A dropped scene takes its own textures along (in single-level mode every texture).
void releaseSlot(int32_t slot) {
    SceneMap* map = qv3SceneSlots[slot];
    if (!map) return;
    const std::string key = formatText("%ld", static_cast<long>(map->sceneOffset));
    destroySlot(slot);
    g_texMgr.DeleteTexturesWithPrefix(singleSceneMode ? std::string() : key);
}

bool hasScene(const SceneMap* map) { return map && map->numPrims > 0 && !map->prims.empty(); }

// The eye goes to the second primitive's box corner, moved by the base matrix and scaled as
// edition-3 scenes are drawn; a position that is not finite leaves the camera where it was.
bool placeCamera(const SceneMap& map) {
    if (map.numPrims < 2 || map.prims.size() < 2) return false;
    const Vector3& b = map.prims[1].boxMin;
    const float* t = map.mainHeader.defaultTransform.transMat;
    const Vector3 eye(0.1f * (b.x + t[12]), -0.1f * (b.y + t[13]), -0.1f * (b.z + t[14]));
    if (!std::isfinite(eye.x) || !std::isfinite(eye.y) || !std::isfinite(eye.z)) {
        logMessage(1, "viewCam - NOTE: The scene's position is not finite - the camera stays where it was");
        return false;
    }
    viewCam.eye = eye;
    return true;
}

const char* currentArchive() { return qv3SceneFiles[curQV3SceneFile]; }

// The scene loads of one viewer action (an archive load, a key): they share one allowance and the
// archive, opened and its index read once for the scans, the tries and the texture searches.
// Every try is another record number of that index, so the index bounds how many an action makes.
class SceneTries {
public:
    // The archive of the action's tries; the first call names it.
    ArcArchive& archive(const char* path) {
        archive_.use(path);
        return archive_;
    }
    bool load(SceneMap& map, const char* path, int32_t number) { return map.loadArcScene(archive(path), number, &allowance_); }

private:
    ArcArchive archive_{nullptr};
    SceneLoadAllowance allowance_;
};

// One try of scene number into slot, which then holds the scene or nothing.
void loadIntoSlot(int32_t slot, int32_t number, SceneTries& tries) {
    qv3SceneSlots[slot] = new SceneMap;
    if (!tries.load(*qv3SceneSlots[slot], currentArchive(), number)) {
        logMessage(1, kNotLoaded, number);
        destroySlot(slot);
    }
}

// Keeps slot's scene when it has primitives; otherwise the slot is emptied.
void keepOrDrop(int32_t slot) {
    if (hasScene(qv3SceneSlots[slot])) return;
    logMessage(1, kNotLoaded, curQV3Scene);
    destroySlot(slot);
}

void placeCameraFromSlot(int32_t slot) {
    const SceneMap* map = qv3SceneSlots[slot];
    if (!(map && numSceneSlots == 1 && placeCamera(*map))) logMessage(3, "CHECK: This message should not appear");
}

void previousScene() {
    const int32_t last = numSceneSlots - 1;
    releaseSlot(last);
    for (int32_t i = last; i >= 1; --i) qv3SceneSlots[i] = qv3SceneSlots[i - 1];
    qv3SceneSlots[0] = nullptr;
    --curQV3Scene;
    SceneTries tries;
    if (numSceneSlots == 1) {
        qv3SceneSlots[0] = new SceneMap;
        while (!tries.load(*qv3SceneSlots[0], currentArchive(), curQV3Scene) && curQV3Scene > minQV3Scene)
            --curQV3Scene;
        keepOrDrop(0);
    } else {
        loadIntoSlot(0, curQV3Scene, tries);
    }
    g_texMgr.checkResident();
    placeCameraFromSlot(0);
}

void nextScene() {
    const int32_t last = numSceneSlots - 1;
    releaseSlot(0);
    for (int32_t i = 0; i < last; ++i) qv3SceneSlots[i] = qv3SceneSlots[i + 1];
    qv3SceneSlots[last] = nullptr;
    ++curQV3Scene;
    SceneTries tries;
    if (numSceneSlots == 1) {
        qv3SceneSlots[last] = new SceneMap;
        while (curQV3Scene < maxQV3Scene && !tries.load(*qv3SceneSlots[last], currentArchive(), curQV3Scene))
            ++curQV3Scene;
        keepOrDrop(last);
    } else {
        loadIntoSlot(last, curQV3Scene + numSceneSlots - 1, tries);
    }
    g_texMgr.checkResident();
    placeCameraFromSlot(last);
}

// Reloads the first loaded scene (slot 0 when none is) with its textures written to files.
void reloadWithDump() {
    dumpScene = 1;
    int32_t slot = 0;
    while (slot < numSceneSlots && !qv3SceneSlots[slot]) ++slot;
    if (slot == numSceneSlots) slot = 0;
    releaseSlot(slot);
    SceneTries tries;
    loadIntoSlot(slot, curQV3Scene, tries);
    g_texMgr.checkResident();
}

} // namespace

bool isMultiLevelArchive(const char* path) {
    const size_t n = std::strlen(path), m = std::strlen(kMultiLevelArchive);
    return n >= m && std::strcmp(path + n - m, kMultiLevelArchive) == 0;
}

void releaseQV3SceneSlots() {
    if (!qv3SceneSlots) return;
    for (int32_t i = 0; i < numSceneSlots; ++i) destroySlot(i);
    delete[] qv3SceneSlots;
    qv3SceneSlots = nullptr;
}

void Load_QV3_SceneFile(const char* path) {
    const bool multiLevel = isMultiLevelArchive(path);
    singleSceneMode = !multiLevel;
    SceneTries tries;
    curQV3Scene = minQV3Scene = g_sceneQuery.getMinScene(tries.archive(path));
    maxQV3Scene = g_sceneQuery.getMaxScene(tries.archive(path));
    if (qv3SceneSlots) {
        releaseQV3SceneSlots();
        g_texMgr.DeleteTexturesWithPrefix(std::string());
    }
    if (o_debug)
        logMessage(1, "FILE [%s]  Scene Numbers [ min: %d  max: %d ]", path, minQV3Scene, maxQV3Scene);

    // Fewer than one slot would leave the SHIFT keys no slot to address.
    numSceneSlots = multiLevel ? multiLevelSceneSlots(int64_t{maxQV3Scene} - minQV3Scene) : 1;
    qv3SceneSlots = new SceneMap*[static_cast<size_t>(numSceneSlots)]();
    const DisplayMode& mode = DisplayModeTable[d_dispmode < kDisplayModeCount ? d_dispmode : 0];
    int32_t s = curQV3Scene;
    for (int32_t n = 0; s < maxQV3Scene && n < numSceneSlots; ++n, ++s) {
        qv3SceneSlots[n] = new SceneMap;
        PrintText(static_cast<float>(mode.width - 64), static_cast<float>(mode.height - 20 * n), "Loading...",
                  textColour);
        bool loaded = false;
        for (; s < maxQV3Scene && !loaded; ++s) loaded = tries.load(*qv3SceneSlots[n], path, s);
        --s;
        if (loaded) {
            placeCamera(*qv3SceneSlots[n]);
            logMessage(1, "viewCam [%f %f %f]", static_cast<double>(viewCam.eye.x), static_cast<double>(viewCam.eye.y),
                       static_cast<double>(viewCam.eye.z));
        } else {
            destroySlot(n);
        }
    }
}

void Process_QV3_SceneKeyInput() {
    if (numQV3SceneFiles <= 0 || !qv3SceneFiles) return;
    if (keyHeld(VK_LCONTROL)) {
        if (--curQV3SceneFile < 0) curQV3SceneFile = numQV3SceneFiles - 1;
        Load_QV3_SceneFile(currentArchive());
    }
    if (keyHeld(VK_RCONTROL)) {
        curQV3SceneFile = (curQV3SceneFile + 1) % numQV3SceneFiles;
        Load_QV3_SceneFile(currentArchive());
    }
    if (qv3SceneSlots) {
        if (keyHeld(VK_LSHIFT) && curQV3Scene > minQV3Scene) previousScene();
        if (keyHeld(VK_RSHIFT) && curQV3Scene < maxQV3Scene) nextScene();
        if (keyHeld(VK_F2)) reloadWithDump();
    }
    setStatusLine("FILE: %s  SCENE: %d of [%d - %d]", currentArchive(), curQV3Scene, minQV3Scene, maxQV3Scene - 1);
}

void renderQV3Scenes() {
    if (!qv3SceneSlots) return;
    for (int32_t i = 0; i < numSceneSlots; ++i)
        if (qv3SceneSlots[i]) qv3SceneSlots[i]->render();
}
