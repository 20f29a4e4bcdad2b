#pragma once
// One edition-3 scene in memory: its header copies, transforms and textured triangle strips,
// loaded from a scene archive and drawn under the scene's base matrix.
#include <GL/gl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Vector3.h"
#include "Kestrun/Math/Vector4.h"
#include "Kestrun/RecordReader/LoadAllowance.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV3_Archive/ArcArchive.h"
#include "QV_initial_loader/QV3_Scene/SceneLimits.h"
#include "QV_initial_loader/QV3_Scene/SceneRecords.h"
#include "QV_initial_loader/QV3_Textures/TextureBatch.h"

// The kinds SceneMap::classifyHeader tells apart.
enum SceneHeaderKind : int {
    kSceneHeaderUnknown = 0,
    kSceneHeaderTex = 1,
    kSceneHeaderRender = 2,
    kSceneHeaderShader = 3,
    kSceneHeaderPrim = 4,
};

class scenePrimitive {
public:
    scenePrimitive() { set({}, GL_TRIANGLE_STRIP, 0xFFFFFFFFu, 0, 0, 0, 0, 0); }

    void set(std::vector<qv3_scene_vertex> vertices, int32_t type, uint32_t texture, int32_t firstVertex,
             int32_t triangles, int32_t alphaTested, int32_t blended, int32_t transform);
    // The box around the vertex positions; (0, 0, 0) to (0, 0, 1) for a strip of no triangle.
    void computeBounds();
    void draw() const;
    // The vertices the draw hands to GL: never more than the strip holds, whatever count says.
    size_t drawnVertices() const;

    std::vector<qv3_scene_vertex> verts;   // count + 2
    Vector3 boxMin{0, 0, 0};
    Vector3 boxMax{0, 0, 0};
    int32_t primType;
    uint32_t texID;
    int32_t first;
    int32_t count;          // triangles of the strip
    int32_t alphaTest;
    int32_t blend;          // used when alphaTest is 0
    int32_t transformNum;   // 0: base matrix only; else the transSectSubID to apply
    // Found after the load: the first transform whose transSectSubID is transformNum, -1: none.
    int32_t transformIndex = -1;
    // A missing transform is reported by the first draw after the load only.
    mutable bool missingTransformReported = false;
};

// Whether a primitive of that transform number is drawn under the two switches: untransformed
// always, even numbers with only the variable switch on, odd with only the static one (the
// remainder keeps the sign, so a negative odd number is never drawn).
bool sceneTransformDrawn(int32_t transformNum, bool drawVar, bool drawStatic);

class SceneMap {
public:
    SceneMap();
    ~SceneMap();

    // Loads scene number sceneNumber of the archive at path; 1 loaded, 0 not. Without a shared
    // allowance the load has one of its own.
    int loadArcScene(const char* path, int32_t sceneNumber, SceneLoadAllowance* allowance = nullptr);
    // The same from the archive of an action, whose texture searches then read its index too.
    int loadArcScene(ArcArchive& archive, int32_t sceneNumber, SceneLoadAllowance* allowance = nullptr);
    // Loads the scene at offset of the open archive, reading no further than the end of the
    // file; 1 when at least one primitive was loaded.
    int loadScene(RecordReader& file, int32_t offset);
    // The same, reading no further than itemSize bytes from offset.
    int loadScene(RecordReader& file, int32_t offset, int64_t itemSize, SceneLoadAllowance* allowance = nullptr);
    void clear();

    // Number of the first index record above 1 MiB that holds a scene; -1 when none does; 0
    // when the archive or its index cannot be read. The map is not touched.
    int getMinScene(const char* path);
    // The index's record count (an exclusive bound); 0 when it cannot be read.
    int getMaxScene(const char* path);
    // The same on an archive already open; path only names it in the log.
    int getMinSceneIn(RecordReader& file, const char* path = "");
    int getMaxSceneIn(RecordReader& file, const char* path = "");
    // The same on the archive a search holds, whose index is read once for all of them.
    int getMinScene(ArcArchive& archive);
    int getMaxScene(ArcArchive& archive);

    static bool isScene(const qv3_scene_main_header& header);
    // The kind of the segment header in the 64 bytes at header.
    static int classifyHeader(const uint8_t* header);

    void render() const;
    // The part of a frame's draw that needs no GL: each primitive the switches let through, in
    // order, with the transform it is drawn under (null: the base matrix alone). A primitive
    // whose transform is missing is reported once per load.
    void forEachDrawn(const std::function<void(const scenePrimitive&, const float* transform)>& visit) const;

    std::string fileName;             // the archive, whole
    int32_t sceneOffset = 0;
    std::vector<scenePrimitive> prims;
    int32_t numPrims = 0;
    qv3_scene_main_header mainHeader{};
    std::vector<qv3_scene_transform_header> transforms;
    int32_t numTransforms = 0;
    Matrix4 transMatSet[4];
    // The walk's state, meaningful during a load only.
    int32_t capacity = 0;
    int32_t nextTex = 0;
    int32_t nextRender = 0;
    int32_t nextShader = 0;
    int32_t curOffset = 0;
    uint32_t curTexID = 0;
    int32_t localTexBase = -1;

    // Textures are decoded but neither uploaded nor registered (no GL context needed).
    bool decodeOnly = false;

private:
    struct Walk;
    // Finds and decodes the texture the selector names; its new GL texture name, or 0. Only
    // within a load: it spends the load's allowance.
    GLuint loadTex(RecordReader& file, const qv3_scene_tex_header& texHeader);
    int loadWithin(RecordReader& file, int32_t offset, int64_t itemSize);
    void resolveTransforms();
    int countTransforms();
    void readTransforms(RecordReader& file, int64_t itemEnd);
    bool walkStep(Walk& walk);
    bool loadPrimitive(Walk& walk, const qv3_scene_prim_header& prim, int64_t vertsAt);
    void selectTexture(RecordReader& file, const qv3_scene_tex_header& tex);
    bool findTextureBatch(RecordReader& file, qv3_scene_tex_header& tex, int64_t& batchPos, int64_t& k,
                          int32_t& record);

    // During a load only: what it may still cost, and the registry names that failed in it (so a
    // selector repeated by many headers is searched once).
    SceneLoadAllowance* allowance_ = nullptr;
    ArcArchive* archive_ = nullptr;
    std::unordered_set<std::string> failedTextures_;
    TexSegmentStarts segments_;   // of the batch last walked
};

// Only asked for an archive's smallest and largest scene numbers; holds no scene.
extern SceneMap g_sceneQuery;
