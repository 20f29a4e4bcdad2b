#pragma once
// The edition-3 character model (actor): one model item of a character archive with its two
// matrix sets, the joint hierarchy, the texture tables and its primitives, each a skinned vertex
// array drawn as one textured triangle strip. One global actor, g_qv3Actor.
#include <cstdint>
#include <string>
#include <vector>

#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Vector4.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV3_Archive/ArcArchive.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorPrimitiveRecords.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorRecords.h"
#include "Kestrun/RecordReader/LoadAllowance.h"
#include "Kestrun/RecordReader/RepeatedLines.h"
#include "Kestrun/RecordReader/TableRead.h"
#include "Kestrun/RecordReader/UnclearedArray.h"
#include "QV_initial_loader/QV3_Textures/TextureBatchRecords.h"

// Whether a model load decodes and uploads its textures or only parses (no GL context needed).
enum class ActorTextures { Upload, DecodeOnly };

class QV3_Actor {
public:
    QV3_Actor() = default;
    ~QV3_Actor() { release(); }
    QV3_Actor(const QV3_Actor&) = delete;
    QV3_Actor& operator=(const QV3_Actor&) = delete;

    // Releases the current model, then loads model `number` (an index record) of the archive.
    int loadModel(const char* path, int32_t number);
    // The same from the archive of an action, opened and its index read once for all its tries.
    int loadModel(ArcArchive& archive, int32_t number, ActorTextures textures = ActorTextures::Upload);
    // The same from an open reader; path is kept as fileName.
    int loadModelFrom(RecordReader& file, const char* path, int32_t number, ActorTextures textures);

    int getMinModel(const char* path);
    int getMaxModel(const char* path);
    int getMinModelFrom(RecordReader& file, const char* path);
    int getMaxModelFrom(RecordReader& file, const char* path);
    // The same on the archive a search holds, whose index is read once for all of them.
    int getMinModel(ArcArchive& archive);
    int getMaxModel(ArcArchive& archive);
    static bool isModel(const model_base_header& header);

    // Frees every array; the counts that describe them go back to 0 with them.
    void release();

    int loadModelPrimitive(int64_t position, model_primitive& primitive, RecordReader& file);
    uint32_t loadTex(int64_t batchOffset, const char* name, int32_t index, RecordReader& file);
    // The texture's sub header and pixels, four bytes each in the stored blue, green, red, alpha
    // order; false when it cannot be decoded (logged).
    bool loadTexPixels(int64_t batchOffset, int32_t index, RecordReader& file, qv3_tex_sub_header& sub,
                       std::vector<uint8_t>& bgra);

    // Bind pose; part -1 draws every primitive.
    void draw(int32_t part);
    // The GL-free half of the bind-pose draw of primitive i: its palette and its skinned
    // positions (w = 1). False when the primitive cannot be placed (logged once per load); with
    // reportBones every vertex whose bone bytes reach past the palette is logged.
    bool poseBindPrimitive(int32_t i, std::vector<Matrix4>& palette, std::vector<Vector4>& positions, bool reportBones);

    // Animation probes (not used by the viewer).
    int findAnimFile(int32_t modelID, const char* path);
    int loadAnim(RecordReader& file, int32_t modelID, int32_t n);
    int loadAnim(const char* path, int32_t modelID, int32_t n);
    int loadAnimFile(RecordReader& file, int64_t offset, int64_t size);

    // The bind matrix of joint k, the parent of joint k (-1 for a root or an unusable byte) and
    // the joint a set-2 matrix hangs on (-1 when it names none): bounded views for the draws.
    const Matrix4& bindMatrix(int64_t k) const;
    int32_t parentOf(int64_t k, int64_t jointCount) const;
    int32_t set2Joint(int64_t h, int64_t jointCount) const;

    int32_t modelOffset = 0;
    model_base_header baseHeader{};
    std::vector<qv3_model_size_offset> m_pmSizeOffsets;
    qv3_model_data_header dataHeader{};
    std::vector<Matrix4> matSet1;
    std::vector<uint8_t> matSeq1;
    std::vector<uint8_t> matSeq2;
    std::vector<Matrix4> matSet2;
    std::vector<int32_t> texIndexData;
    std::vector<qv3_tex_seq> texSeqData;
    int32_t matSeq1Size = 0;
    int32_t matSeq2Size = 0;
    int32_t texIndexCount = 0;
    int32_t texSeqCount = 0;
    int32_t numPrimitives = 0;  // always the size of primitives
    std::vector<model_primitive> primitives;
    std::string fileName;

private:
    // count records from `at` into out through the guarded table read, charged to the load's
    // allowance. Short: the data end first; got holds the bytes a plain read would have
    // delivered, for the caller's own line, and the reader stands where that read would have left
    // it, its error saying why. Negative or OverAllowance: already logged in the one wording of its
    // refusal, headed "<operation> - Couldn't read <what>".
    template <class T, class Allocator>
    TableRead readModelTable(RecordReader& file, int64_t at, std::vector<T, Allocator>& out, int64_t count, int64_t& got,
                             const char* operation, const char* what) {
        const TableRead read = ::readTable(file, at, count, out, &loadBytes_);
        return settleTable(read, file, at, count, static_cast<int64_t>(sizeof(T)), got, operation, what);
    }
    TableRead settleTable(TableRead read, RecordReader& file, int64_t at, int64_t count, int64_t each, int64_t& got,
                          const char* operation, const char* what);
    // The load after its banner, one step per table: each step that fails writes its line and
    // the headers' dumps it calls for, and the load ends with 0.
    int loadModelBody(RecordReader& file, const char* path, int32_t number);
    // Which headers a failed step dumps: the base header, or the data header too, with o_debug;
    // a failed first matrix set dumps both even without it.
    enum class HeaderDumps { Base, WithData, WithDataAlways };
    void dumpHeaders(HeaderDumps dumps) const;
    // A table of the model's header part read whole; otherwise false after its short-read line
    // (the bytes read, count records wanted) and the headers' dumps.
    template <class T>
    bool readHeaderTable(RecordReader& file, int64_t at, std::vector<T>& out, int64_t count, const char* what,
                         HeaderDumps dumps);
    bool readBaseHeader(RecordReader& file, int64_t m);
    bool readSizeOffsets(RecordReader& file, int64_t m);
    bool readDataHeader(RecordReader& file, int64_t d);
    // A matrix set, transposed as read.
    bool readMatrixSet(RecordReader& file, int64_t at, int32_t count, const char* what, HeaderDumps dumps,
                       std::vector<Matrix4>& set);
    // The parent bytes of the joints, or the set-2 pairs; sequenceSize gets their count once read.
    bool readJointSequence(RecordReader& file, int64_t at, int64_t size, const char* what,
                           std::vector<uint8_t>& sequence, int32_t& sequenceSize);
    bool readTextureIndex(RecordReader& file, int64_t d);
    bool readTextureSequence(RecordReader& file, int64_t d);
    // The primitive array of both lists, claimed against the file and the load's allowance.
    bool claimPrimitives(const RecordReader& file);
    // Primitives from..to-1, each behind the one before; where the last ended, or -1 after the
    // failed one's line (the array is then empty).
    // kind: "Primitive" or "Alt Primitive", for the debug banner.
    int64_t loadPrimitiveList(RecordReader& file, int64_t start, int32_t from, int32_t to, const char* kind);
    // The primitive headers between the main list's end and the texture batch: counted and logged.
    void countLeftoverHeaders(RecordReader& file, int64_t from, int64_t batch);
    bool foldSequence(std::vector<int16_t>& values, int32_t count, int set);
    bool obtainTexture(model_primitive& primitive, RecordReader& file);
    ActorTextures textures_ = ActorTextures::Upload;
    ArcArchive* archive_ = nullptr;   // during a load from a held archive
    LoadAllowance loadBytes_;
    LoadAllowance textureTries_;
    // The lines a load writes per record of a table (a sequence value folded, a primitive whose
    // texture or strip is unusable): the first are written, one line with the count of the rest
    // ends the load.
    RepeatedLines repeatedLines_;
};

// The line of primitive i that has small vertices and more than one palette matrix, so no draw
// can place it: written once per primitive and load, by whichever draw meets it first.
void reportUnskinnable(const model_primitive& primitive, int32_t i);

// The mesh dump's file name for primitive prim of the model at modelOffset of the archive.
std::string actorMeshFileName(const std::string& fileName, int32_t modelOffset, int32_t prim);

// Defined with the other global objects, in their fixed order (QV_initial_loader/GlobalObjects).
extern QV3_Actor g_qv3Actor;
