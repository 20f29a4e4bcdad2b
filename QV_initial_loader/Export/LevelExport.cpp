#include "QV_initial_loader/Export/LevelExport.h"

#include <sys/stat.h>

#include <exception>
#include <filesystem>
#include <vector>

#include "QV_initial_loader/Export/ExportCharacter.h"
#include "QV_initial_loader/Export/FileKind.h"
#include "QV_initial_loader/Export/GltfWriter.h"
#include "QV_initial_loader/Export/QV2Level.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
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

int writeLevel(const LevelRequest& request, const ExportCharacter& level, const QV2LevelFacts& qv2, std::FILE* err) {
    if (level.triangleCount() == 0) return failure(err, request.path, "the level holds no triangle to export");
    GltfFacts facts;
    std::string why;
    if (!writeExportFiles(level, request.out, request.gltf, facts, why)) return failure(err, request.out, why);
    std::fprintf(err,
                 "qv_export: wrote %s: %lld levels, %lld primitives, %zu meshes, %lld vertices, %lld triangles, %zu "
                 "materials, %zu textures, %lld draws and %lld triangles left out, %lld bytes\n",
                 request.out.c_str(), static_cast<long long>(qv2.maps), static_cast<long long>(qv2.primitives),
                 level.primitives.size(), static_cast<long long>(level.vertexCount()),
                 static_cast<long long>(level.triangleCount()), level.materials.size(), level.textures.size(),
                 static_cast<long long>(qv2.drawsLeftOut), static_cast<long long>(qv2.trianglesLeftOut),
                 static_cast<long long>(facts.bytes));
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
    if (builder.facts().maps == 0) return failure(err, request.path, "no map of the directory loads");
    return writeLevel(request, level, builder.facts(), err);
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

} // namespace

int exportLevel(const LevelRequest& request, std::FILE* err) {
    try {
        if (statIs(request.path, S_IFDIR)) return exportQV2Directory(request, err);
        const FileKind kind = fileKindOf(request.path);
        if (kind != FileKind::QV2Map)
            return failure(err, request.path, "not a level (an edition-2 .map or a directory of them)");
        if (!statIs(request.path, S_IFREG)) return failure(err, request.path, "not a regular file that can be read");
        return exportQV2Maps(request, {request.path}, folderOf(request.path), err);
    } catch (const std::exception& e) {
        return failure(err, request.path, e.what());
    }
}
