#pragma once
// One edition-4 model file: its section table, the model section (the shared header, skeleton
// blocks and primitives) and the texture section, whose images live as GL textures that the
// model owns and the texture manager names. The viewer holds one, g_qv4Model.
#include <GL/gl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Kestrun/Math/Matrix4.h"
#include "QV_initial_loader/QV4_Loader/QV4ModelHeader.h"
#include "QV_initial_loader/QV4_Loader/QV4Primitives.h"
#include "QV_initial_loader/QV4_Loader/QV4Records.h"

class RecordReader;
struct QV4Load;

class qv4_model_tex {
public:
    qv4_tex_type1 type1{};
    qv4_tex_type2 type2{};
    std::vector<qv4_tex_type3> m_sT3;
    std::vector<GLuint> glTexIDs;
    // The images as read (format 21 already in red, green, blue, alpha), kept only while the
    // model parses without GL, for the decoders that check them.
    std::vector<std::vector<uint8_t>> images;

    // The record whose section starts at the current position: 32 + 112 x numTex, or 0. What it
    // allocates comes from the load's allowance.
    int32_t loadData(int32_t offsetT1, int32_t offsetT2, RecordReader& in, bool upload, QV4Load& load);
    // Deletes the GL textures this record generated (after a failure, before the model owns them).
    void deleteOwnTextures();
};

// One vertex set as the draw hands it to GL: its skinned positions (w = 1) and its strip's
// indices widened to 32 bits.
struct QV4SkinnedSet {
    const qv4_vertex_prim& prim;
    const qv4_vertex_data& set;
    const std::vector<Vector4>& positions;
    const std::vector<uint32_t>& indices;
};

class qv4_model {
public:
    qv4_model_header header{};
    qv4_model_header_dynamic dynamic;
    std::vector<qv4_vertex_prim> prims;
    bool primsLoaded = false;            // the primitive array exists (a model is loaded)
    int32_t numTexRecords = 0;
    std::vector<qv4_model_tex> texRecords;
    int32_t numGLTextures = 0;
    std::vector<GLuint> glTextures;
    uint8_t hasAnim = 0;
    std::vector<Matrix4> animMatrices;
    int32_t numAnimMatrices = 0;
    // Off: textures are read and checked but nothing reaches GL (tests, fuzzing).
    bool uploadTextures = true;
    // The draw's failure is logged once per load.
    bool drawFailureLogged = false;

    explicit qv4_model(const char* path = nullptr);
    // Frees memory only: the viewer has released the GL textures before the program ends.
    ~qv4_model() = default;

    // The model's and the texture section's byte counts added, or 0.
    int32_t loadData(const char* path);
    // The same from an open reader; path names the file in the log and the texture names.
    int32_t loadFrom(RecordReader& in, const char* path);
    // loadFrom's walk of the sections; exceptions are caught by loadFrom.
    int32_t loadSections(RecordReader& in, const char* path);
    // The model section at the current position: its byte count, or 0.
    int32_t loadDataAux(RecordReader& in);
    int32_t loadDataAux(RecordReader& in, QV4Load& load);
    // The texture section at the current position.
    int32_t loadTex(const char* path, RecordReader& in);
    int32_t loadTex(const char* path, RecordReader& in, QV4Load& load);
    // Frees the primitives, the GL textures and the texture records; the skeleton blocks stay.
    void release();
    void clear();
    void render();
    // Does nothing; nothing calls it.
    void noop() {}

    // After a load: marks every palette slot whose joint and bone lie in the skeleton and every
    // vertex set the draw can read safely, and logs each set it cannot.
    void validateForDraw();
    // The GL-free half of the draw, which render runs: every set that passed the checks, in draw
    // order, skinned by its primitive's palette, handed to drawSet.
    void skinDrawableSets(const std::function<void(const QV4SkinnedSet&)>& drawSet) const;
    // Its steps: a primitive's palette, built from the checked slots only (the others stay the
    // identity and no drawn set reads them), and one checked set's reordered palette, skinned
    // positions and widened indices (all empty for a set that did not pass).
    void buildPalette(const qv4_vertex_prim& prim, std::vector<Matrix4>& palette) const;
    void skinSet(const std::vector<Matrix4>& palette, const qv4_vertex_data& set, std::vector<Matrix4>& setPalette,
                 std::vector<Vector4>& positions, std::vector<uint32_t>& indexList) const;
};

extern qv4_model g_qv4Model;
