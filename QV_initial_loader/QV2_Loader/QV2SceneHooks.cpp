// Edition-2 level view: a map directory's levels in one slot or, for a set of town sections,
// side by side; the CTRL keys step through directories, the SHIFT keys through levels.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Kestrun/Camera/Camera.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV2_Loader/QV2DirectorySearch.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/QV2_Loader/QV2SceneSlots.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/ViewerCore/KeyInput.h"
#include "QV_initial_loader/ViewerCore/ViewerText.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "platform/win32.h"

QV2_MapLoader** qv2SceneSlots = nullptr;

namespace {

// Tries beyond the slot count before a directory is given up.
constexpr int kBadLoopMargin = 50;

void setStatusFile(const char* file) { std::snprintf(statusLine, kStatusLineSize, "FILE: %s", file ? file : ""); }

// An extent that is not finite would put the eye where nothing can be seen: it stays put.
void placeCamera(const qv2_map_prim_base_header& header) {
    const Vector3 eye(header.minExtent[0], -header.minExtent[1], -header.minExtent[2]);
    if (!std::isfinite(eye.x) || !std::isfinite(eye.y) || !std::isfinite(eye.z)) {
        logMessage(1, "viewCam - NOTE: The level's position is not finite - the camera stays where it was");
        return;
    }
    viewCam.eye = eye;
}

void destroySlot(int32_t n) {
    delete qv2SceneSlots[n];
    qv2SceneSlots[n] = nullptr;
}

void freeSlots() {
    if (!qv2SceneSlots) return;
    for (int32_t n = 0; n < numSceneSlots; ++n) destroySlot(n);
    delete[] qv2SceneSlots;
    qv2SceneSlots = nullptr;
}

// A slot's textures go first: every upload in single-level mode, else the map's own materials.
void releaseSlot(int32_t n) {
    QV2_MapLoader* loader = qv2SceneSlots[n];
    if (!loader) return;
    if (singleSceneMode) {
        g_qv2TexIndex.ReleaseTexInMem();
    } else {
        for (const qv2_map_unknown_data& material : loader->m_pUnknownData) {
            char key[32];
            std::snprintf(key, sizeof key, "%15ld", static_cast<long>(material.id));
            g_qv2TexIndex.DeleteTex(key);
        }
    }
    destroySlot(n);
}

// After a successful single-level step: the camera goes to the first primitive.
void placeOrDrop(int32_t n) {
    QV2_MapLoader* loader = qv2SceneSlots[n];
    if (loader->m_lNumVarPrims > 0) {
        placeCamera(loader->m_pVarPrims[0].m_primHeader);
    } else if (loader->m_lNumStaticPrims > 0) {
        placeCamera(loader->m_pStaticPrims[0].m_primHeader);
    } else {
        logMessage(1, "Process_QV2_SceneKeyInput() - ERROR: Could not load map file [%s]", qv2SceneFiles[curQV2SceneFile]);
        destroySlot(n);
    }
}

void loadIntoSlot(int32_t n, LONG file) {
    qv2SceneSlots[n] = new QV2_MapLoader;
    if (qv2SceneSlots[n]->LoadMap(qv2SceneFiles[file]) == 0) {
        logMessage(1, "Process_QV2_SceneKeyInput() - ERROR: Could not load map file [%s]", qv2SceneFiles[file]);
        destroySlot(n);
    }
}

LONG fileIndexOf(const std::string& path) {
    for (LONG i = 0; i < numQV2SceneFiles; ++i)
        if (path == qv2SceneFiles[i]) return i;
    return -1;
}

void stepDirectory(int step) {
    if (numQV2SceneDirs == 0) return;
    curQV2SceneDir = (curQV2SceneDir + step + numQV2SceneDirs) % numQV2SceneDirs;
    qv2DirStep = step;
    badDirCount = 0;
    curQV2SceneFile = 0;
    Load_QV2_SceneFile(qv2SceneDirs[curQV2SceneDir]);
    if (qv2SceneFiles) setStatusFile(qv2SceneFiles[curQV2SceneFile]);
}

// The single-level search of a SHIFT key, wrapping the list once per key press; false when the
// directory was given up (and the next one loaded).
bool searchLoadable(int step, bool& wrapped) {
    QV2_MapLoader* loader = qv2SceneSlots[step < 0 ? 0 : numSceneSlots - 1];
    while (loader->LoadMap(qv2SceneFiles[curQV2SceneFile]) == 0) {
        curQV2SceneFile += step;
        if (curQV2SceneFile >= 0 && curQV2SceneFile < numQV2SceneFiles) continue;
        if (!wrapped) {
            wrapped = true;
            curQV2SceneFile = step < 0 ? numQV2SceneFiles - 1 : 0;
            continue;
        }
        curQV2SceneDir = (curQV2SceneDir + step + numQV2SceneDirs) % numQV2SceneDirs;
        badDirCount = 0;
        Load_QV2_SceneFile(qv2SceneDirs[curQV2SceneDir]);
        return false;
    }
    return true;
}

// Both return false when the directory was given up: the handler then ends.
bool previousLevel(bool& wrapped) {
    if (curQV2SceneFile > 0) {
        const int32_t last = numSceneSlots - 1;
        releaseSlot(last);
        for (int32_t i = last; i >= 1; --i) qv2SceneSlots[i] = qv2SceneSlots[i - 1];
        qv2SceneSlots[0] = nullptr;
        curQV2SceneFile -= 1;
        if (numSceneSlots == 1) {
            qv2SceneSlots[0] = new QV2_MapLoader;
            if (!searchLoadable(-1, wrapped)) return false;
            placeOrDrop(0);
        } else {
            // The first slot takes the file before the first level still shown.
            LONG before = curQV2SceneFile;
            for (int32_t i = 1; i < numSceneSlots; ++i)
                if (qv2SceneSlots[i]) {
                    before = fileIndexOf(qv2SceneSlots[i]->m_sFileName) - 1;
                    break;
                }
            if (before >= 0) loadIntoSlot(0, before);
        }
    }
    setStatusFile(qv2SceneFiles[curQV2SceneFile]);
    return true;
}

bool nextLevel(bool& wrapped) {
    if (curQV2SceneFile < numQV2SceneFiles) {
        const int32_t last = numSceneSlots - 1;
        releaseSlot(0);
        for (int32_t i = 0; i < last; ++i) qv2SceneSlots[i] = qv2SceneSlots[i + 1];
        qv2SceneSlots[last] = nullptr;
        curQV2SceneFile = (curQV2SceneFile + 1) % numQV2SceneFiles;
        if (numSceneSlots == 1) {
            qv2SceneSlots[last] = new QV2_MapLoader;
            if (!searchLoadable(+1, wrapped)) return false;
            placeOrDrop(last);
        } else {
            loadIntoSlot(last, curQV2SceneFile);
        }
    }
    setStatusFile(qv2SceneFiles[curQV2SceneFile]);
    return true;
}

} // namespace

bool qv2IsMultiLevelDir(const char* dir) {
    const size_t length = dir ? std::strlen(dir) : 0;
    if (length <= 2) return false;
    const size_t at = endsWithSeparator(dir) ? length - 3 : length - 2;
    return dir[at] == 'c';
}

namespace {

// One directory's levels into fresh slots; false when the directory was given up (the current
// directory then names the next one to try).
bool loadSceneDirectory(const char* dir) {
    const bool multi = qv2IsMultiLevelDir(dir);
    if (o_debug)
        logMessage(1, "Load_QV2_SceneFile( %s ) - NOTE: %s", dir, multi ? "Multiple maps will be loaded" : "Single map loading mode");
    singleSceneMode = !multi;
    FreeFilelist(numQV2SceneFiles, &qv2SceneFiles);
    if (qv2SceneSlots) {
        freeSlots();
        g_qv2TexIndex.ReleaseAllTex();
    }
    curQV2SceneFile = 0;
    numQV2SceneFiles = GetDirectoryFilelist(dir, "*.map", &qv2SceneFiles);
    if (numQV2SceneFiles == 0) {
        MessageBoxA(nullptr, "Load_QV2_SceneFile( ) - Found files, but internal error occurred", "I is stupeed", MB_OK);
        return true;
    }
    g_qv2TexIndex.BuildTexList(dir);
    if (o_debug)
        logMessage(1, "Load_QV2_SceneFile() - FILE [%s]  Map Files [ first: \"%s\"  last: \"%s\" ]", dir, qv2SceneFiles[0],
                   qv2SceneFiles[numQV2SceneFiles - 1]);
    // A multi-level setting of no slots still shows one level.
    numSceneSlots = multi ? multiLevelSceneSlots(numQV2SceneFiles) : 1;
    qv2SceneSlots = new QV2_MapLoader*[numSceneSlots]();
    int attempts = 0;
    for (int32_t n = 0; curQV2SceneFile < numQV2SceneFiles && n < numSceneSlots; ++n) {
        qv2SceneSlots[n] = new QV2_MapLoader;
        bool loaded = false;
        for (bool first = true; curQV2SceneFile < numQV2SceneFiles; first = false) {
            if (o_debug)
                logMessage(1, first ? "Load_QV2_SceneFile() - CHECK: numLoaded=%ld\tcurQV2SceneFile is [%ld]= %s"
                                    : "Load_QV2_SceneFile() - POST CHECK: numLoaded=%ld\tcurQV2SceneFile is [%ld]= %s",
                           static_cast<long>(n), static_cast<long>(curQV2SceneFile), qv2SceneFiles[curQV2SceneFile]);
            if (qv2SceneSlots[n]->LoadMap(qv2SceneFiles[curQV2SceneFile]) != 0) {
                loaded = true;
                break;
            }
            ++attempts;
            ++curQV2SceneFile;
            const bool overThreshold = attempts > numSceneSlots + kBadLoopMargin;
            if ((curQV2SceneFile >= numQV2SceneFiles && n == 0) || numQV2SceneFiles == 1 || overThreshold)
                return !giveUpDirectory(curQV2SceneDir, numQV2SceneDirs, "Load_QV2_SceneFile", dir, "Map", attempts,
                                        overThreshold, numQV2SceneFiles);
        }
        if (loaded && qv2SceneSlots[n]->m_lNumVarPrims > 0) placeCamera(qv2SceneSlots[n]->m_pVarPrims[0].m_primHeader);
        if (!loaded) destroySlot(n);
        ++curQV2SceneFile;
    }
    if (curQV2SceneFile != 0) --curQV2SceneFile;
    // A list that ran out in a later slot leaves the index one past its end.
    if (curQV2SceneFile >= numQV2SceneFiles) curQV2SceneFile = numQV2SceneFiles - 1;
    setStatusFile(qv2SceneFiles[curQV2SceneFile]);
    if (o_debug)
        logMessage(1, "Load_QV2_SceneFile() - EXIT CHECK: numLoaded=%ld\tcurQV2SceneFile is [%ld]= %s",
                   static_cast<long>(numSceneSlots), static_cast<long>(curQV2SceneFile), qv2SceneFiles[curQV2SceneFile]);
    return true;
}

} // namespace

void Load_QV2_SceneFile(const char* dir) {
    // A directory given up passes on to the next one in a loop, not a call: thousands of
    // directories that all fail must not use up the stack. Two wraps of the list end it.
    while (dir && badDirCount < 2 && !loadSceneDirectory(dir)) dir = qv2SceneDirs[curQV2SceneDir];
}

void Process_QV2_SceneKeyInput() {
    if (keyHeld(VK_LCONTROL)) stepDirectory(-1);
    if (keyHeld(VK_RCONTROL)) stepDirectory(+1);
    if (!qv2SceneFiles || !qv2SceneSlots) return;
    bool wrapped = false;
    if (keyHeld(VK_LSHIFT) && !previousLevel(wrapped)) return;
    if (keyHeld(VK_RSHIFT)) nextLevel(wrapped);
}

void releaseQV2SceneSlots() {
    if (!qv2SceneSlots) return;
    freeSlots();
    g_qv2TexIndex.ReleaseAllTex();
}

void renderQV2Scenes() {
    if (!qv2SceneSlots) return;
    for (int32_t n = 0; n < numSceneSlots; ++n)
        if (qv2SceneSlots[n]) qv2SceneSlots[n]->RenderMap();
}

int32_t qv2TexturesInMemory() { return g_qv2TexIndex.CountTexInMem(false); }

bool qv2SceneHasGroups() {
    if (!qv2SceneSlots) return false;
    for (int32_t n = 0; n < numSceneSlots; ++n)
        if (qv2SceneSlots[n] && qv2SceneSlots[n]->m_bHasGroups) return true;
    return false;
}
