#include "QV_initial_loader/Export/LevelExport.h"

#include <sys/stat.h>

#include <exception>
#include <filesystem>
#include <vector>

#include "QV_initial_loader/Export/ExportCharacter.h"
#include "QV_initial_loader/Export/FileKind.h"
#include "QV_initial_loader/Export/GltfWriter.h"
#include "QV_initial_loader/Export/QV2Level.h"
#include "QV_initial_loader/Export/QV3Level.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV3_Archive/ArcArchive.h"
#include "QV_initial_loader/QV3_Scene/QV3SceneHooks.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"

namespace {

int failure(std::FILE* err, const std::string& path, const std::string& why) {
    std::fprintf(err, "qv_export: %s: %s\n", path.c_str(), why.c_str());
    return 1;
}

bool statIs(const std::string& path, mode_t type) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 && (s.st_mode & S_IFMT) == type;
}

std::string stemOf(const std::string& path) {
    std::filesystem::path p(path);
    if (!p.has_filename()) p = p.parent_path();
    return p.stem().string();
}

// The root: the axes the viewer draws an edition-2 level in, y and z reversed.
void addQV2Root(ExportCharacter& level, const std::string& name) {
    level.addNode(name, -1, mat4dIdentity());
    level.nodes[0].rest.scale = {1, -1, -1};
}

// What the summary line counts, whichever edition.
struct LevelCounts {
    const char* levels;   // "maps" or "scenes"
    int64_t count = 0, primitives = 0, drawsLeftOut = 0, trianglesLeftOut = 0;
};

int writeLevel(const LevelRequest& request, const ExportCharacter& level, const LevelCounts& counts, std::FILE* err) {
    if (level.triangleCount() == 0) return failure(err, request.path, "the level holds no triangle to export");
    GltfFacts facts;
    std::string why;
    if (!writeExportFiles(level, request.out, request.gltf, facts, why)) return failure(err, request.out, why);
    std::fprintf(err,
                 "qv_export: wrote %s: %lld %s, %lld primitives, %zu mesh primitives, %lld vertices, %lld triangles, "
                 "%zu materials, %zu textures, %lld draws and %lld triangles left out, %lld bytes\n",
                 request.out.c_str(), static_cast<long long>(counts.count), counts.levels,
                 static_cast<long long>(counts.primitives), level.primitives.size(),
                 static_cast<long long>(level.vertexCount()), static_cast<long long>(level.triangleCount()),
                 level.materials.size(), level.textures.size(), static_cast<long long>(counts.drawsLeftOut),
                 static_cast<long long>(counts.trianglesLeftOut), static_cast<long long>(facts.bytes));
    return 0;
}

// The maps, each under its own node, their textures from the index over folder.
int exportQV2Maps(const LevelRequest& request, const std::vector<std::string>& maps, const std::string& folder,
                  std::FILE* err) {
    qv2_tex_index textures;
    textures.BuildTexList(folder.c_str());
    ExportCharacter level;
    level.name = stemOf(request.path);
    addQV2Root(level, level.name);
    QV2LevelBuilder builder(textures, level);
    for (const std::string& path : maps) {
        QV2_MapLoader map;
        if (map.LoadMap(path.c_str()) == 0) {
            // A directory's level that does not load is passed over, as the viewer passes it.
            if (maps.size() == 1) return failure(err, path, "the map did not load");
            std::fprintf(err, "qv_export: %s: the map did not load; left out\n", path.c_str());
            continue;
        }
        builder.addMap(map, stemOf(path), 0);
    }
    const QV2LevelFacts& facts = builder.facts();
    if (facts.maps == 0) return failure(err, request.path, "no map of the directory loads");
    return writeLevel(request, level, {"maps", facts.maps, facts.primitives, facts.drawsLeftOut, facts.trianglesLeftOut}, err);
}

std::string folderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

int exportQV2Directory(const LevelRequest& request, std::FILE* err) {
    char** list = nullptr;
    const LONG count = GetDirectoryFilelist(request.path.c_str(), "*.map", &list);
    std::vector<std::string> maps;
    for (LONG i = 0; i < count; ++i) maps.emplace_back(list[i]);
    FreeFilelist(count, &list);
    if (maps.empty()) return failure(err, request.path, "the directory holds no .map file");
    return exportQV2Maps(request, maps, request.path, err);
}

// The scenes the viewer shows of the archive: the one asked for; else the first that loads from
// the archive's first scene number on, or for the multi-level archive as many as it has slots,
// each slot taking the next number that loads.
int exportQV3Archive(const LevelRequest& request, std::FILE* err) {
    ExportCharacter level;
    level.name = stemOf(request.path);
    // The axes the viewer draws an edition-3 scene in.
    level.addNode(level.name, -1, mat4dIdentity());
    level.nodes[0].rest.scale = {0.1, -0.1, -0.1};
    QV3LevelBuilder builder(level);
    ArcArchive archive(request.path.c_str());
    if (!archive.open()) return failure(err, request.path, "the archive cannot be opened");
    SceneLoadAllowance allowance;
    auto load = [&](int32_t number) {
        SceneMap scene;
        scene.decodeOnly = true;
        scene.keepDecoded = [&builder](const uint8_t* rgba, int32_t width, int32_t height) {
            return builder.keep(rgba, width, height);
        };
        if (scene.loadArcScene(archive, number, &allowance) == 0 || scene.numPrims <= 0 || scene.prims.empty()) return false;
        builder.addScene(scene, "scene " + std::to_string(number), 0);
        return true;
    };
    if (request.scene >= 0) {
        if (!load(request.scene)) return failure(err, request.path, "scene " + std::to_string(request.scene) + " did not load");
    } else {
        SceneMap query;
        const int32_t first = query.getMinScene(archive), end = query.getMaxScene(archive);
        const int32_t slots = isMultiLevelArchive(request.path.c_str()) ? multiLevelSceneSlots(int64_t{end} - first) : 1;
        int32_t s = first;
        for (int32_t n = 0; s < end && n < slots; ++n) {
            bool loaded = false;
            for (; s < end && !loaded; ++s) loaded = load(s);
        }
        if (builder.scenes() == 0) return failure(err, request.path, "the archive holds no scene that loads");
    }
    return writeLevel(request, level, {"scenes", builder.scenes(), builder.primitives(), 0, builder.trianglesLeftOut()}, err);
}

} // namespace

int exportLevel(const LevelRequest& request, std::FILE* err) {
    try {
        if (statIs(request.path, S_IFDIR)) return exportQV2Directory(request, err);
        const FileKind kind = fileKindOf(request.path);
        if (kind != FileKind::QV2Map && kind != FileKind::QV3SceneArchive)
            return failure(err, request.path, "not a level (an edition-2 .map or a directory of them, an edition-3 bg*.arc)");
        if (!statIs(request.path, S_IFREG)) return failure(err, request.path, "not a regular file that can be read");
        if (kind == FileKind::QV3SceneArchive) return exportQV3Archive(request, err);
        return exportQV2Maps(request, {request.path}, folderOf(request.path), err);
    } catch (const std::exception& e) {
        return failure(err, request.path, e.what());
    }
}
