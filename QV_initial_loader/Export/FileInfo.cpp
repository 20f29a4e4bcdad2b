#include "QV_initial_loader/Export/FileInfo.h"

#include <sys/stat.h>

#include <exception>
#include <set>
#include <vector>

#include "QV_initial_loader/Export/FileKind.h"
#include "QV_initial_loader/Export/QV2AnimationChoice.h"
#include "QV_initial_loader/Export/StripTriangles.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV3_Archive/ArcArchive.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"

namespace {

void fact(std::FILE* out, const char* name, int64_t value) {
    std::fprintf(out, "%s: %lld\n", name, static_cast<long long>(value));
}

void fact(std::FILE* out, const char* name, const std::string& value) {
    std::fprintf(out, "%s: %s\n", name, value.c_str());
}

int failed(std::FILE* err, const char* why, const std::string& path) {
    std::fprintf(err, "qv_export: %s: %s\n", path.c_str(), why);
    return 1;
}

std::string dxtName(uint8_t compFormat) {
    if (compFormat <= 1) return "DXT1";
    if (compFormat <= 3) return "DXT3";
    if (compFormat <= 5) return "DXT5";
    return "format " + std::to_string(compFormat);
}

std::string qv4FormatName(uint32_t format) {
    if (format == 21) return "32-bit";
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((format >> (8 * i)) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

// The texture batches an edition-2 file holds, one line each.
void writeQV2Textures(std::FILE* out, qv2_tex_index& index) {
    const std::vector<qv2_tex_data>& records = index.records();
    fact(out, "textures", static_cast<int64_t>(records.size()));
    for (const qv2_tex_data& r : records) {
        std::fprintf(out, "texture %s: %s %dx%d\n", r.texName.c_str(), dxtName(r.texHeader.compFormat).c_str(),
                     r.texHeader.width, r.texHeader.height);
    }
}

template <class Indices>
int64_t stripTrianglesIn(const Indices& indices, int64_t start, int64_t count) {
    const int64_t size = static_cast<int64_t>(indices.size());
    if (start < 0 || count < 0 || start > size || count > size - start) return 0;
    return countStripTriangles(indices.data() + start, static_cast<size_t>(count));
}

int infoQV2Map(const InfoRequest& request, std::FILE* out, std::FILE* err) {
    QV2_MapLoader map;
    if (map.LoadMap(request.path.c_str()) == 0 && map.m_lNumStaticPrims + map.m_lNumVarPrims == 0)
        return failed(err, "the map did not load", request.path);
    fact(out, "static primitives", map.m_lNumStaticPrims);
    fact(out, "variable primitives", map.m_lNumVarPrims);
    int64_t vertices = 0, indices = 0;
    auto add = [&](const auto& prims) {
        for (const auto& p : prims) {
            vertices += int64_t{p.m_lNumVerts32} + p.m_lNumVerts20 + p.m_lNumVerts36 + p.m_lNumVerts24;
            indices += p.m_lNumIndices;
        }
    };
    add(map.m_pStaticPrims);
    add(map.m_pVarPrims);
    fact(out, "vertices", vertices);
    fact(out, "indices", indices);
    fact(out, "materials", static_cast<int64_t>(map.m_pUnknownData.size()));
    qv2_tex_index textures;
    textures.LoadFileInfo(request.path.c_str());
    writeQV2Textures(out, textures);
    return 0;
}

bool isRegularFile(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

int infoQV2Model(const std::string& path, std::FILE* out, std::FILE* err) {
    qv2_model model;
    if (model.loadData(path.c_str()) == 0) return failed(err, "the model did not load", path);
    fact(out, "joints", model.numJoints());
    fact(out, "large primitives", model.m_largeSet.m_lNumPrims);
    fact(out, "small primitives", model.m_smallSet.m_lNumPrims);
    fact(out, "vertices", int64_t{model.m_largeSet.m_lNumVerts} + model.m_smallSet.m_lNumVerts);
    int64_t triangles = 0;
    for (const qv2_vertex_data_long& p : model.m_largeSet.m_pPrims)
        triangles += stripTrianglesIn(model.m_largeSet.m_psIndices, p.m_dataHeader.startIndex, p.m_dataHeader.numIndex);
    for (const qv2_vertex_data_short& p : model.m_smallSet.m_pPrims)
        triangles += stripTrianglesIn(model.m_smallSet.m_psIndices, p.m_dataHeader.startIndex, p.m_dataHeader.numIndex);
    fact(out, "triangles", triangles);
    qv2_tex_index textures;
    textures.LoadModelFileInfo(path.c_str());
    writeQV2Textures(out, textures);
    for (const std::string& anm : viewerAnimationsFor(path)) {
        QV_Anim_Loader holder;
        const int32_t frames = model.loadAnim(&holder, anm.c_str());
        if (frames <= 0) continue;
        fact(out, "animation", anm);
        fact(out, "animation frames", frames);
        model.releaseData();
        return 0;
    }
    fact(out, "animation", "none");
    return 0;
}

// An edition-2 animation is read against a model: the first that the viewer would attach it to
// and that loads it.
int infoQV2Animation(const InfoRequest& request, std::FILE* out, std::FILE* err) {
    const std::vector<std::string> models = modelsForAnimation(request.path);
    if (models.empty()) return failed(err, "an animation is read against its model, and no model's name is in its path", request.path);
    for (const std::string& modelPath : models) {
        qv2_model model;
        if (model.loadData(modelPath.c_str()) == 0) continue;
        QV_Anim_Loader holder;
        const int32_t frames = model.loadAnim(&holder, request.path.c_str());
        const int32_t joints = model.numJoints();
        model.releaseData();
        if (frames <= 0) continue;
        fact(out, "model", modelPath);
        fact(out, "joints", joints);
        fact(out, "frames", frames);
        return 0;
    }
    return failed(err, "the animation did not load for any model its path names", request.path);
}

int infoQV3Scenes(const InfoRequest& request, std::FILE* out, std::FILE* err) {
    ArcArchive archive(request.path.c_str());
    SceneMap query;
    const int first = query.getMinScene(archive);
    const int end = query.getMaxScene(archive);
    if (first < 0 || end <= first) return failed(err, "the archive holds no scene", request.path);
    std::string numbers;
    int count = 0;
    for (int n = first; n < end; ++n) {
        int32_t offset = 0, size = 0;
        if (!archive.item(n, &offset, &size)) continue;
        if (!numbers.empty()) numbers += ' ';
        numbers += std::to_string(n);
        ++count;
    }
    fact(out, "scenes", count);
    fact(out, "scene numbers", numbers);
    const int32_t number = request.model >= 0 ? request.model : first;
    SceneMap scene;
    scene.decodeOnly = true;
    if (scene.loadArcScene(archive, number) == 0) return failed(err, ("scene " + std::to_string(number) + " did not load").c_str(), request.path);
    fact(out, "scene", number);
    fact(out, "primitives", scene.numPrims);
    int64_t vertices = 0, triangles = 0;
    for (const scenePrimitive& p : scene.prims) {
        vertices += static_cast<int64_t>(p.verts.size());
        triangles += p.count;
    }
    fact(out, "vertices", vertices);
    fact(out, "triangles", triangles);
    fact(out, "transforms", scene.numTransforms);
    return 0;
}

int infoQV3Actor(const InfoRequest& request, std::FILE* out, std::FILE* err) {
    ArcArchive archive(request.path.c_str());
    QV3_Actor actor;
    const int first = actor.getMinModel(archive);
    const int end = actor.getMaxModel(archive);
    if (first < 0 || end <= first) return failed(err, "the archive holds no model", request.path);
    fact(out, "models", end - first);
    fact(out, "model numbers", std::to_string(first) + "-" + std::to_string(end - 1));
    int32_t number = request.model;
    if (number >= 0) {
        if (actor.loadModel(archive, number, ActorTextures::DecodeOnly) == 0)
            return failed(err, ("model " + std::to_string(number) + " did not load").c_str(), request.path);
    } else {
        // The first that loads, as the viewer shows the archive.
        for (int m = first; m < end && number < 0; ++m)
            if (actor.loadModel(archive, m, ActorTextures::DecodeOnly) != 0) number = m;
        if (number < 0) return failed(err, "no model of the archive loads", request.path);
    }
    fact(out, "model", number);
    fact(out, "model id", actor.baseHeader.modelID);
    fact(out, "joints", actor.dataHeader.numMatSet1);
    fact(out, "primitives", actor.numPrimitives);
    int64_t vertices = 0, triangles = 0;
    std::set<int32_t> textures;
    for (const model_primitive& p : actor.primitives) {
        vertices += p.numVerts();
        triangles += countStripTriangles(p.indices.data(), p.indices.size());
        textures.insert(p.texNum);
    }
    fact(out, "vertices", vertices);
    fact(out, "triangles", triangles);
    fact(out, "textures", static_cast<int64_t>(textures.size()));
    QV_Anim_Loader holder;
    holder.m_pcActor = &actor;
    int32_t animations = 0, previous = 0;
    std::vector<int32_t> frames;
    for (bool firstAnimation = true;
         holder.LoadAnimIn(archive, -1, previous) > 0 && (firstAnimation || holder.m_lAnimIndex > previous);
         firstAnimation = false) {
        frames.push_back(holder.m_lNumFrames);
        previous = holder.m_lAnimIndex;
        ++animations;
    }
    holder.m_pcActor = nullptr;
    holder.ReleaseData();
    fact(out, "animations", animations);
    for (size_t a = 0; a < frames.size(); ++a) {
        if (request.anim >= 0 && static_cast<size_t>(request.anim) != a) continue;
        std::fprintf(out, "animation %zu frames: %d\n", a, frames[a]);
    }
    if (request.anim >= 0 && static_cast<size_t>(request.anim) >= frames.size())
        return failed(err, ("the model has no animation " + std::to_string(request.anim)).c_str(), request.path);
    return 0;
}

int infoQV4Model(const InfoRequest& request, std::FILE* out, std::FILE* err) {
    qv4_model model;
    model.uploadTextures = false;
    if (model.loadData(request.path.c_str()) == 0) return failed(err, "the model did not load", request.path);
    fact(out, "joints", model.header.numMatSet1);
    fact(out, "primitives", static_cast<int64_t>(model.prims.size()));
    int64_t sets = 0, vertices = 0, triangles = 0;
    for (const qv4_vertex_prim& p : model.prims) {
        for (const qv4_vertex_data& set : p.vertSets) {
            ++sets;
            vertices += static_cast<int64_t>(set.verts.size());
            triangles += countStripTriangles(set.indices.data(), set.indices.size());
        }
    }
    fact(out, "vertex sets", sets);
    fact(out, "vertices", vertices);
    fact(out, "triangles", triangles);
    int64_t textures = 0;
    for (const qv4_model_tex& t : model.texRecords) textures += static_cast<int64_t>(t.m_sT3.size());
    fact(out, "textures", textures);
    int64_t k = 0;
    for (const qv4_model_tex& t : model.texRecords) {
        for (const qv4_tex_type3& image : t.m_sT3) {
            std::fprintf(out, "texture %lld: %s %dx%d\n", static_cast<long long>(k++), qv4FormatName(image.texFormat).c_str(),
                         image.xRes, image.yRes);
        }
    }
    return 0;
}

int dispatch(const InfoRequest& request, FileKind kind, std::FILE* out, std::FILE* err) {
    switch (kind) {
    case FileKind::QV2Map: return infoQV2Map(request, out, err);
    case FileKind::QV2Model: return infoQV2Model(request.path, out, err);
    case FileKind::QV2Animation: return infoQV2Animation(request, out, err);
    case FileKind::QV3SceneArchive: return infoQV3Scenes(request, out, err);
    case FileKind::QV3ActorArchive: return infoQV3Actor(request, out, err);
    case FileKind::QV4Model: return infoQV4Model(request, out, err);
    case FileKind::Unknown: break;
    }
    return failed(err, "not a file the viewer reads (.map, .mdl, .anm, bg*.arc, chr*.arc, .bin)", request.path);
}

} // namespace

int writeFileInfo(const InfoRequest& request, std::FILE* out, std::FILE* err) {
    const FileKind kind = fileKindOf(request.path);
    if (kind == FileKind::Unknown) return dispatch(request, kind, out, err);
    if (!isRegularFile(request.path)) return failed(err, "not a regular file that can be read", request.path);
    fact(out, "file", request.path);
    fact(out, "edition", editionOf(kind));
    fact(out, "kind", kindName(kind));
    try {
        return dispatch(request, kind, out, err);
    } catch (const std::exception& e) {
        return failed(err, e.what(), request.path);
    }
}
