#pragma once
// One loaded edition-2 map: its headers, material table and static and variable primitives.
#include <cstdint>
#include <string>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV2_Loader/QV2MapPrimitives.h"
#include "QV_initial_loader/QV2_Loader/QV2MapRecords.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"

// One primitive index of a block while the blocks are walked.
struct qv2_map_offset_index {
    int32_t lPreOffset = 0;      // file position of the count
    int32_t numPrimIndex = 0;
    std::vector<int32_t> pOffsets;  // from lPreOffset
};

class QV2_MapLoader {
public:
    QV2_MapLoader() = default;
    QV2_MapLoader(const QV2_MapLoader&) = delete;
    QV2_MapLoader& operator=(const QV2_MapLoader&) = delete;

    // Primitives loaded (static plus variable); 0 on failure, a map without primitives included.
    long LoadMap(const char* path);
    // The same from an open reader; path names the source in the log lines.
    long LoadMapFrom(RecordReader& in, const char* path);
    void RenderMap();
    // numPrimIndex; 0 on failure (a count of 0 included, and offsets past the allowance, when given).
    int32_t LoadPrimOffsetIndex(RecordReader& in, qv2_map_offset_index* index, LoadAllowance* allowance = nullptr);
    // Reads and uploads a texture section eagerly into m_texList and the texture manager.
    int LoadTextureData(RecordReader& in, int64_t size);

    std::string m_sFileName;
    bool m_bFirstRender = true;
    bool m_bHasGroups = false;
    qv2_map_file_header m_fileHeader{};
    std::vector<qv2_tex_data> m_texList;
    qv2_map_base_header m_baseHeader{};
    qv2_map_offset_unknown m_offsetUnknown{};
    qv2_map_offset_prims m_offsetPrims{};
    std::vector<qv2_map_unknown_data> m_pUnknownData;
    int32_t m_lNumStaticPrims = 0;
    int32_t m_lNumVarPrims = 0;
    std::vector<QV2_MapPrimitiveStatic> m_pStaticPrims;
    std::vector<QV2_MapPrimitiveVar> m_pVarPrims;

    // Set when a draw failed in a way the load could not foresee; reported once.
    bool m_bDrawFailed = false;

private:
    long loadRecords(RecordReader& in, const char* path);
    bool walkBlocks(RecordReader& in, const char* path, int64_t firstBlock, LoadAllowance& allowance,
                    std::vector<QV2_MapPrimitiveStatic>& statics, std::vector<QV2_MapPrimitiveVar>& vars);
    bool loadIndexPrimitives(RecordReader& in, const char* path, int j, const int32_t offsets[3],
                             const qv2_map_offset_index& index, LoadAllowance& allowance,
                             std::vector<QV2_MapPrimitiveStatic>& statics, std::vector<QV2_MapPrimitiveVar>& vars);
    bool loadMaterials(RecordReader& in, const char* path, int64_t base, LoadAllowance& allowance);
};
