// The level exporter on arbitrary level bytes, read from memory as the viewer reads a file: byte 0
// chooses the options, bit 0 the trace switch o_debug, bit 1 the edition (0: an edition-2 map
// with its texture section, indexed and decoded from the same bytes; 1: an edition-3 scene
// archive, its first scenes). The viewer's draw walk, the textures decoded and the glTF written
// to memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/Export/ExportCharacter.h"
#include "QV_initial_loader/Export/GltfWriter.h"
#include "QV_initial_loader/Export/QV2Level.h"
#include "QV_initial_loader/Export/QV3Level.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV3_Archive/ArcArchive.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "fuzz/FuzzInput.h"

namespace {

void write(const ExportCharacter& level) {
    if (level.triangleCount() == 0) return;
    std::vector<uint8_t> glb;
    GltfFacts facts;
    std::string why;
    if (writeGlb(level, glb, facts, why) && glb.size() < 20) __builtin_trap();
}

void edition2(FuzzInput& input) {
    qv2_tex_index textures;
    textures.LoadFileInfoFrom(input.reopen(), "fuzz.map");
    QV2_MapLoader map;
    if (map.LoadMapFrom(input.reopen(), "fuzz.map") == 0) return;
    ExportCharacter level;
    level.addNode("fuzz", -1, mat4dIdentity());
    QV2LevelBuilder builder(textures, level);
    RecordReader pixels;
    pixels.openMemory(input.bytes(), input.fileSize());
    builder.readPixelsFrom(&pixels);
    builder.addMap(map, "fuzz", 0);
    write(level);
}

void edition3(FuzzInput& input) {
    ArcArchive archive(input.reopen(), "fuzz.arc");
    ExportCharacter level;
    level.addNode("fuzz", -1, mat4dIdentity());
    QV3LevelBuilder builder(level);
    SceneMap query;
    const int32_t first = query.getMinScene(archive);
    SceneLoadAllowance allowance(int64_t{256} << 10);
    for (int32_t n = first < 0 ? 0 : first, loaded = 0; n < first + 4 && loaded < 2; ++n) {
        SceneMap scene;
        scene.decodeOnly = true;
        scene.keepDecoded = [&builder](const uint8_t* rgba, int32_t width, int32_t height) {
            return builder.keep(rgba, width, height);
        };
        if (scene.loadArcScene(archive, n, &allowance) == 0) continue;
        builder.addScene(scene, "scene", 0);
        ++loaded;
    }
    write(level);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    if (input.empty()) return 0;
    if (input.options() & 2) edition3(input);
    else edition2(input);
    o_debug = false;
    return 0;
}
