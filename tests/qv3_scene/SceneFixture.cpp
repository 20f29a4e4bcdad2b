#include "tests/qv3_scene/SceneFixture.h"

#include "tests/support/TempDir.h"
#include "tools/writers/ByteWriter.h"

namespace qv3test {

QV3Scene quadScene(int prims) {
    QV3Scene scene;
    for (int i = 0; i < prims; ++i) {
        QV3ScenePrim p;
        p.verts = qv3SceneQuad(static_cast<float>(i), 0, static_cast<float>(i) + 1, 1, 0);
        scene.prims.push_back(p);
    }
    return scene;
}

bool writeOneSceneArchive(const std::string& path, const QV3Scene& scene) {
    QV3ArcWriter arc;
    arc.addItem(qv3SceneBytes(scene), kSceneItemSize);
    return writeFileBytes(path, arc.bytes());
}

bool logHas(const std::string& text) { return errorLog().find(text) != std::string::npos; }

} // namespace qv3test
