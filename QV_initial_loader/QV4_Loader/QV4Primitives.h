#pragma once
// A primitive of an edition-4 model section: its header, the lists that build its bone palette,
// its texture numbers and its vertex sets with skinned vertices, strip indices and a palette
// reorder list each.
#include <cstdint>
#include <vector>

#include "Kestrun/RecordReader/UnclearedArray.h"
#include "QV_initial_loader/QV4_Loader/QV4Records.h"

class RecordReader;
class LoadAllowance;
struct QV4Load;

class qv4_vertex_data {
public:
    qv4_vert_data_header header{};
    UnclearedArray<qv4_vertex> verts;   // read whole, so not cleared first
    UnclearedArray<int16_t> indices;   // read whole, so not cleared first
    int32_t m_lNumSeqReorder = 0;
    std::vector<int32_t> seqReorder;
    int64_t headerPos = 0;   // file position H of the header
    uint8_t loaded = 0;      // the header was read
    uint8_t drawable = 0;    // passed the checks the draw relies on (set after the model loads)

    // The 92-byte header at the current position: 92 or 0.
    int32_t loadDataHeader(RecordReader& in);
    // Vertices and indices after the header: their bytes, or 0; what they take in memory comes
    // from the load's budget.
    int32_t loadData(RecordReader& in, LoadAllowance& budget);
    void clear();
    void release();
};

class qv4_vertex_prim {
public:
    qv4_prim_header header{};
    std::vector<int16_t> seqData1;   // joint numbers
    std::vector<int16_t> seqData2;   // bone numbers
    std::vector<int16_t> texIDs;
    int32_t numVertSet = 0;
    std::vector<qv4_vertex_data> vertSets;
    // Set after the model loads: per palette slot, whether its joint (and bone) lie in the
    // skeleton, and whether any of the sets passed the checks the draw relies on.
    std::vector<uint8_t> slotChecked;
    uint8_t drawable = 0;

    // The primitive at the current position: the bytes read, leaving the reader at its end, or 0.
    int32_t loadData(RecordReader& in);
    // The same as one primitive of a model file's load, which bounds what it allocates and logs.
    int32_t loadData(RecordReader& in, QV4Load& load);
    void clear();
    void release();
};

void dumpPrimHeader(const qv4_vertex_prim& prim);
void dumpVertexSection(const qv4_vertex_prim& prim);
void dumpVertexTypeHeader(const qv4_vertex_type_header& header);
void dumpVertDataHeader(const qv4_vertex_data& set);
void dumpVertexData(const qv4_vertex_data& set);

// Entries of a reorder list kept: those before the first -1 (all when there is none).
int32_t qv4KeptReorderLength(const std::vector<int32_t>& list);
