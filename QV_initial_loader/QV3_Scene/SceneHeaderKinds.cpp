#include <cstdio>
#include <cstring>

#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"

bool SceneMap::isScene(const qv3_scene_main_header& h) {
    return h.mainHeaderSegMarker == -1 && h.mainHeaderSize == 80 && h.texSegOffset == h.altTexSegOffset &&
           h.defaultTransform.floatCount == 32 && h.defaultTransform.secondaryHeaderSize == 224 &&
           h.defaultTransform.transSectID == 1;
}

int SceneMap::classifyHeader(const uint8_t* header) {
    int32_t data[16];
    std::memcpy(data, header, sizeof data);
    float f[16];
    std::memcpy(f, header, sizeof f);
    const int32_t size = data[1];
    if (size == 64) return kSceneHeaderPrim;
    if (size == 48) {
        if (f[8] > 0.01f || f[9] > 0.01f || f[11] > 0.01f) return kSceneHeaderShader;
        if (data[4] > 0xFFFF) return kSceneHeaderRender;
        const int64_t locAndModifier = static_cast<int64_t>(data[4]) + data[6];
        if (locAndModifier > 1 && locAndModifier + data[5] < 61) return kSceneHeaderTex;
    }
    logMessage(1, "****** E R R O R ******\nCouldn't determine Header type:");
    for (int k = 0; k < 16; ++k) dumpWord("(data[k])", static_cast<uint32_t>(data[k]));
    return kSceneHeaderUnknown;
}
