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
    // from the load's allowance.
    int32_t loadData(RecordReader& in, LoadAllowance& allowance);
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

private:
    // loadData's tables, each adding its bytes to count: the three lists at the primitive's start
    // p, the vertex set headers after the type header, and each set's vertices, indices and
    // reorder list (the last set's running to the primitive's end, p + size).
    bool loadLists(RecordReader& in, int64_t p, LoadAllowance& allowance, int64_t& count);
    bool loadSetHeaders(RecordReader& in, const qv4_vertex_type_header& type, LoadAllowance& allowance, int64_t& count);
    bool loadSets(RecordReader& in, int64_t p, int64_t size, LoadAllowance& allowance, int64_t& count);
};

// Entries of a reorder list kept: those before the first -1 (all when there is none).
int32_t qv4KeptReorderLength(const std::vector<int32_t>& list);
