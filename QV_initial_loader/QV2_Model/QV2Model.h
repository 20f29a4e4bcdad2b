#pragma once
// The edition-2 character model: one ".mdl" file with the shared model header and skeleton
// blocks, a large vertex set (weighted strips, each with its own matrix palette) and an optional
// small set (four matrices named per vertex). It draws itself skinned on the CPU and is posed by
// the frames of the animation holder it attaches to.
#include <cstdint>
#include <string>
#include <vector>

#include "Kestrun/Math/Matrix4.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV2_Model/QV2ModelRecords.h"
#include "QV_initial_loader/QV4_Loader/QV4ModelHeader.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"

class LoadAllowance;
class RecordReader;

// One large primitive: a triangle strip over the large set with its matrix palette.
class qv2_vertex_data_long {
public:
    qv2_model_prim_size_header m_sizeHeader{};
    qv2_model_prim_seq_header m_seqHeader{};
    qv2_model_prim_data_header m_dataHeader{};
    qv2_model_prim_tex_header m_texHeader{};
    std::vector<int16_t> seqData1;   // joints: the first part of the palette
    std::vector<int16_t> seqData2;   // bones: the second part
    qv2_model_prim_end_marker m_endMarker{};
    std::string m_failure;           // why the last loadDataHeader failed

    // Reads the primitive at the reader's position; the bytes read, 0 on failure. The allowance,
    // when given, bounds what its lists may read.
    int32_t loadDataHeader(RecordReader& in, LoadAllowance* allowance = nullptr);
    void clear();
    void releaseData();
    void dump() const;
    int32_t paletteSize() const { return m_seqHeader.numSeq1Data + m_seqHeader.numSeq2Data; }
};

// One small primitive: a strip over the small set, drawn after the large primitive it names.
class qv2_vertex_data_short {
public:
    qv2_model_prim_size_header m_sizeHeader{};
    qv2_model_prim_data_header m_dataHeader{};
    qv2_model_prim_tex_header m_texHeader{};
    qv2_model_prim_end_marker m_endMarker{};
    std::string m_failure;           // why the last loadDataHeader failed

    int32_t loadDataHeader(RecordReader& in, LoadAllowance* allowance = nullptr);
    void clear() {}
    void releaseData() {}
    void dump() const;
};

// The class name in a vertex set's log lines.
struct qv2_large_set_names {
    static constexpr const char* kClass = "qv2_vertex_large_header";
};
struct qv2_small_set_names {
    static constexpr const char* kClass = "qv2_vertex_small_header";
};

// A vertex set: its primitives, vertices and index list.
template <class Prim, class Vertex, class Names>
class qv2_vertex_set {
public:
    std::vector<Prim> m_pPrims;
    int32_t m_lNumPrims = 0;
    int32_t m_lNumVerts = 0;
    int32_t m_lNumIndices = 0;
    std::vector<Vertex> m_pVerts;
    std::vector<int16_t> m_psIndices;

    // count primitives from the reader's position, each following the one before at its
    // headerSize; the bytes read, 0 on failure or for no primitive. The allowance, when given,
    // bounds what the set may hold.
    int32_t loadDataHeader(RecordReader& in, int32_t count, LoadAllowance* allowance = nullptr);
    int32_t loadDataVerts(RecordReader& in, int32_t count, LoadAllowance* allowance = nullptr);
    int32_t loadDataIndex(RecordReader& in, int32_t count, LoadAllowance* allowance = nullptr);
    void clear();
    void releaseData();

    // startIndex + numIndex of the last primitive: the length of the index list.
    int64_t indexCount() const;
};

using qv2_vertex_large_header = qv2_vertex_set<qv2_vertex_data_long, qv2_large_vertex, qv2_large_set_names>;
using qv2_vertex_small_header = qv2_vertex_set<qv2_vertex_data_short, qv2_small_vertex, qv2_small_set_names>;

class qv2_model {
public:
    std::string m_sFileName;                // path of the loaded file, kept whole
    qv2_model_base_header m_baseHeader{};
    qv4_model_header m_modelHeader{};
    qv2_vertex_offset_header m_vertexOffsets{};
    qv4_model_header_dynamic m_dynHeader;
    std::vector<int32_t> m_plTexSetIDs;     // the model's own copies of the texture tables
    std::vector<int32_t> m_plTexIDMapping;
    qv2_vertex_small_header m_smallSet;
    qv2_vertex_large_header m_largeSet;
    uint8_t m_bLoaded = 0;
    uint8_t m_bFirstRender = 1;
    std::vector<qv2_tex_data> m_texList;    // nothing fills it
    uint8_t m_bAnimLoaded = 0;
    const Matrix4* m_pcAnimMat = nullptr;   // inside the holder's current frame; not owned
    std::vector<Matrix4> m_pcInvMat;        // inverse joint bind matrices
    std::vector<Matrix4> m_pcBoneMat;       // bone bind matrices; the draw does not read them
    QV_Anim_Loader* m_pcAnimSet = nullptr;  // not owned
    int32_t m_lNumAnimMat = 0;
    int32_t m_lStartFrame = 0;
    int32_t m_lNumFrames = -1;
    int32_t m_lCurFrame = 0;

    explicit qv2_model(const char* path = nullptr);
    ~qv2_model();
    qv2_model(const qv2_model& other);
    qv2_model& operator=(const qv2_model& other);

    // The bytes read, 0 on failure (the model is then empty).
    int32_t loadData(const char* path);
    // Reads from an open reader; path names the file in the log lines and m_sFileName.
    int32_t loadFrom(RecordReader& in, const char* path);
    void clear();
    // Frees a loaded model and detaches it from its holder; nothing when not loaded.
    void releaseData();
    int32_t computeInverseMatrices();

    void render();
    // Draws the viewer does not use: the animated pose whose forward matrices may keep only their
    // translation, with more traces; both sets in the bind pose; the small set alone in it.
    void renderAnimated(bool translationOnly);
    void renderBindPose();
    void renderSmallBindPose();

    int32_t loadAnim(QV_Anim_Loader* holder, const char* anmPath);
    bool setFrameRange(int32_t start, int32_t count);
    bool getAnimData();
    bool nextFrame();
    bool prevFrame();

    int32_t numJoints() const { return m_bLoaded ? m_modelHeader.numMatSet1 : 0; }

    // Set when a draw failed in a way the load could not foresee; reported once.
    uint8_t m_bDrawFailed = 0;

private:
    int32_t loadRecords(RecordReader& in, const char* path);
    // loadRecords' tables, each adding the bytes it read to total: the three headers, the texture
    // set numbers and mapping, the skeleton blocks with the bone bind matrices, the vertex sets.
    bool loadHeaders(RecordReader& in, int64_t& total);
    bool loadTextureTables(RecordReader& in, LoadAllowance& allowance, int64_t& total);
    bool loadSkeleton(RecordReader& in, const char* path, int64_t& total);
    bool loadVertexSets(RecordReader& in, LoadAllowance& allowance, int64_t& total);
    void freeArrays();
    void detachFromHolder();
    bool validate(const char* path) const;
};

// Set from m_bFirstRender at the start of each draw; the first draw after a load traces.
extern uint8_t qv2RenderTrace;
// Set until the first out-of-range frame request of the run dumped the animation matrices.
extern uint8_t qv2AnimDumpOnce;

extern qv2_model g_qv2Model;

// The model's side of the holder's link (QV2AnimModelLink): what the holder reads of an attached
// model, and clearing the model's binding (m_bAnimLoaded, m_pcAnimMat, m_pcAnimSet) when it leaves.
QV2AnimSource qv2AnimSource(const qv2_model* model);
void detachAnimatedQV2Model(qv2_model* model);

// Reads a model file's base header and hands the rest to the edition-4 section reader; the
// viewer does not call it.
int32_t testLoadQV2_Model(const char* path);
