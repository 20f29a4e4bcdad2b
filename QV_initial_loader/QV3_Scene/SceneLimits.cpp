#include "QV_initial_loader/QV3_Scene/SceneLimits.h"

#include "Kestrun/Log/LogMessage.h"

bool SceneLoadAllowance::take(LoadAllowance& bound, int64_t n, void (*report)(long total)) {
    if (bound.take(n)) return true;
    if (bound.refusals() == 1 && report) report(static_cast<long>(bound.total()));
    return false;
}

void SceneLoadAllowance::startScene(int64_t archiveBytes) {
    sceneVertexBytes_ = LoadAllowance(kMaxSceneVertexBytes);
    if (started_) return;
    started_ = true;
    vertexBytes_ = LoadAllowance(kQV3SceneVertexAllowance.totalFor(archiveBytes));
    const AllowanceRule textures{kQV3SceneTextureAllowance.perByte, textureFixed_, kQV3SceneTextureAllowance.cap};
    textureBytes_ = LoadAllowance(textures.totalFor(archiveBytes));
    searchReads_ = LoadAllowance(kMaxTextureSearchReads);
}

bool SceneLoadAllowance::takeVertexBytes(int64_t n) {
    if (n > sceneVertexBytes_.left())
        return take(sceneVertexBytes_, n, [](long total) {
            logMessage(1, "SceneMap::loadScene ERROR: The vertices of this scene would pass %ld bytes - no further primitive "
                          "is loaded", total);
        });
    if (!take(vertexBytes_, n, [](long total) {
            logMessage(1, "SceneMap::loadScene ERROR: The vertices of this load would pass %ld bytes - no further "
                          "primitive is loaded", total);
        }))
        return false;
    return take(sceneVertexBytes_, n, nullptr);
}

bool SceneLoadAllowance::takeTextureBytes(int64_t n) {
    return take(textureBytes_, n, [](long total) {
        logMessage(1, "SceneMap::loadTex:ERROR: The decoded textures of this load would pass %ld bytes - "
                      "no further texture is decoded", total);
    });
}

bool SceneLoadAllowance::takeSearchReads(int64_t n) {
    return take(searchReads_, n, [](long total) {
        logMessage(1, "SceneMap::loadTex:ERROR: The texture searches of this load would pass %ld reads - "
                      "no further texture is searched", total);
    });
}
