#include "QV_initial_loader/Viewer/DataRelease.h"

#include <string>

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/Viewer/FrameInput.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "platform/win32.h"

void DeleteQV2SceneData() { releaseQV2SceneSlots(); }

void DeleteQV3SceneData() {
    for (int32_t index = static_cast<int32_t>(g_texMgr.textures.size()) - 1; index >= 0; --index) {
        g_texMgr.DeleteTextureAt(index);
    }
    releaseQV3SceneSlots();
}

void DeleteQV2ModelData() {
    releaseQV2Model();
    releaseAnimation();
}

void DeleteQV3ModelData() {
    releaseQV3Actor();
    releaseAnimation();
}

void DeleteQV4ModelData() { releaseQV4Model(); }

namespace {
void traceStep(const char* text) {
    if (o_debug) logMessage(1, "%s", text);
}
} // namespace

void DeleteAllData() {
    traceStep("DeleteAllData( ) - Start");
    DeleteQV2SceneData();
    traceStep("DeleteAllData( ) - QV2 Scene done");
    DeleteQV3SceneData();
    traceStep("DeleteAllData( ) - QV3 Scene done");
    DeleteQV2ModelData();
    traceStep("DeleteAllData( ) - QV2 Models done");
    DeleteQV3ModelData();
    traceStep("DeleteAllData( ) - QV3 Models done");
    DeleteQV4ModelData();
    traceStep("DeleteAllData( ) - QV4 Models done");
}

void DeleteAllFileLists() {
    struct ListToFree {
        char*** list;
        LONG* count;
        const char* trace;
    };
    const ListToFree lists[] = {
        {&qv2SceneFiles, &numQV2SceneFiles, "DeleteAllData( ) - QV2 scene files"},
        {&qv2SceneDirs, &numQV2SceneDirs, "DeleteAllData( ) - QV2 scene dirs"},
        {&qv3SceneFiles, &numQV3SceneFiles, "DeleteAllData( ) - QV3 Scene files"},
        {&qv3ModelFiles, &numQV3ModelFiles, "DeleteAllData( ) - QV3 Model files"},
        {&qv2ModelFiles, &numQV2ModelFiles, "DeleteAllData( ) - QV2 Model files"},
        {&qv2ModelDirs, &numQV2ModelDirs, "DeleteAllData( ) - QV2 Model dirs "},
        {&qv4Files, &numQV4Files, "DeleteAllData( ) - QV4 files"},
        {&qv2AnimFiles, &numQV2AnimFiles, "DeleteAllData( ) - QV2 Anim files"},
    };
    for (const ListToFree& entry : lists) {
        FreeFilelist(*entry.count, entry.list);
        *entry.count = 0;
        traceStep(entry.trace);
    }
}

void Process_QV2_AnimTestKeyInput() {
    const bool savedDebug = o_debug;
    const bool savedAnimDebug = o_anim_debug;
    o_debug = false;
    o_anim_debug = false;

    struct TestToggle {
        int key;
        uint8_t* flag;
    };
    const TestToggle toggles[] = {
        {VK_F7, &testTrnsps0}, {VK_F8, &testTrnsps8}, {VK_F9, &testSwap0},
        {VK_F10, &testSwap8},  {VK_F11, &testUse1st0}, {VK_F12, &testUse1st8},
    };
    bool changed = false;
    for (const TestToggle& toggle : toggles) {
        if (keyHeld(toggle.key)) {
            *toggle.flag = !*toggle.flag;
            changed = true;
        }
    }
    if (changed) {
        // The test animation lives under the configured edition-2 data directory.
        std::string path = joinDataPath(o_qv2_data_dir, "chr/red/red.anm");
        int32_t loaded = reloadQV2TestAnimation(path.c_str());
        if (loaded == 0) {
            MessageBoxA(nullptr, "Did not load QV2 Model's Animation", "E R R O R !!!!", MB_OK);
            // A failure: a script must not read this end as success.
            PostQuitMessage(1);
        } else {
            logMessage(1, "NOTE: Loaded %ld animations for QV2 Model", static_cast<long>(loaded));
        }
    }
    o_debug = savedDebug;
    o_anim_debug = savedAnimDebug;
}
