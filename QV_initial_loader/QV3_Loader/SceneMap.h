#pragma once
// One edition-3 scene in memory: its header copies, transforms and textured triangle strips,
// loaded from a scene archive and drawn under the scene's base matrix.
#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Vector3.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV3_Loader/SceneRecords.h"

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
};

// Whether a primitive of that transform number is drawn under the two switches: untransformed
// always, even numbers with only the variable switch on, odd with only the static one (the
// remainder keeps the sign, so a negative odd number is never drawn).
bool sceneTransformDrawn(int32_t transformNum, bool drawVar, bool drawStatic);

class SceneMap {
public:
    SceneMap();
    ~SceneMap();

    // Loads scene number sceneNumber of the archive at path; 1 loaded, 0 not.
    int loadArcScene(const char* path, int32_t sceneNumber);
    // Loads the scene at offset of the open archive, reading no further than the end of the
    // file; 1 when at least one primitive was loaded.
    int loadScene(RecordReader& file, int32_t offset);
    // The same, reading no further than itemSize bytes from offset.
    int loadScene(RecordReader& file, int32_t offset, int64_t itemSize);
    void clear();

    // Number of the first index record above 1 MiB that holds a scene; -1 when none does; 0
    // when the archive or its index cannot be read. The map is not touched.
    int getMinScene(const char* path);
    // The index's record count (an exclusive bound); 0 when it cannot be read.
    int getMaxScene(const char* path);

    static bool isScene(const qv3_scene_main_header& header);
    // The kind of the segment header in the 64 bytes at header.
    static int classifyHeader(const uint8_t* header);

    // Finds and decodes the texture the selector names; its new GL texture name, or 0.
    GLuint loadTex(RecordReader& file, const qv3_scene_tex_header& texHeader);

    void render() const;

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
    int countTransforms();
    void readTransforms(RecordReader& file, int64_t itemEnd);
    bool walkStep(RecordReader& file, int64_t itemEnd, std::vector<scenePrimitive>& work,
                  qv3_scene_render_header& render, qv3_scene_shader_header& shader);
    void selectTexture(RecordReader& file, const qv3_scene_tex_header& tex);
    bool findTextureBatch(RecordReader& file, qv3_scene_tex_header& tex, int64_t& batchPos, int64_t& k,
                          int32_t& record);
};

// Only asked for an archive's smallest and largest scene numbers; holds no scene.
extern SceneMap g_sceneQuery;

void dumpSceneMainHeader(const qv3_scene_main_header& h);
void dumpSceneTransformHeader(const qv3_scene_transform_header& h);
void dumpSceneTransSet(const qv3_scene_trans_set& set);
void dumpSceneTexHeader(const qv3_scene_tex_header& h);
void dumpSceneRenderHeader(const qv3_scene_render_header& h);
void dumpSceneShaderHeader(const qv3_scene_shader_header& h);
void dumpScenePrimHeader(const qv3_scene_prim_header& h);
