#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "Kestrun/RecordReader/TableRead.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV2_Loader/QV2Log.h"
#include "QV_initial_loader/QV2_Loader/QV2Dumps.h"
#include "QV_initial_loader/QV2_Loader/QV2Limits.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

namespace {

// Room of the scratch primitive arrays before they first grow.
constexpr size_t kScratchRoom = 10;

template <class Prim>
void loadOnePrimitive(RecordReader& in, const char* path, int64_t at, int32_t n, int32_t count, long projected,
                      const char* kind, int32_t group, bool& hasGroups, std::vector<Prim>& into, LoadAllowance& allowance) {
    Prim prim;
    const int64_t read = prim.LoadPrimitive(in, projected, &allowance);
    allowance.spend(in.tell() - at + static_cast<int64_t>(sizeof(Prim)));
    if (read == 0) {
        QV2_LOG_ERROR("QV2_MapLoader::LoadMap( %s : off: %ld ) - ERROR: %s Prim Loader failed for prim %d of %d with size of %ld projected bytes",
                      path, static_cast<long>(at), kind, n, count, projected);
        return;
    }
    if (o_debug)
        logMessage(1, "QV2_MapLoader::LoadMap( %s : off: %ld ) - TEST: %s Prim Loader for prim %d of %d loaded %ld bytes for %ld projected bytes",
                   path, static_cast<long>(at), kind, n, count, static_cast<long>(read), projected);
    prim.m_lGroup = group;
    if (group != 0) hasGroups = true;
    if (into.size() == into.capacity()) into.reserve(into.capacity() * 2);
    into.push_back(std::move(prim));
}

} // namespace

int32_t QV2_MapLoader::LoadPrimOffsetIndex(RecordReader& in, qv2_map_offset_index* index, LoadAllowance* allowance) {
    if (!index) {
        QV2_LOG_ERROR("QV2_MapLoader::LoadPrimOffsetIndex( ) - ERROR: No structure to hold offset indicies was passed in");
        return 0;
    }
    if (in.tell() > INT32_MAX) return 0;
    index->lPreOffset = static_cast<int32_t>(in.tell());
    index->pOffsets.clear();
    if (!in.read(index->numPrimIndex)) {
        QV2_LOG_ERROR("QV2_MapLoader::LoadPrimOffsetIndex( ) - ERROR: Couldn't read the count of offsets (%d of %d bytes read)",
                      static_cast<int>(in.lastCount()), 4);
        return 0;
    }
    if (index->numPrimIndex == 0) return 0;
    const int64_t wanted = 4 * static_cast<int64_t>(index->numPrimIndex);
    const TableRead read = readTable(in, in.tell(), index->numPrimIndex, index->pOffsets, allowance);
    if (read != TableRead::Whole) {
        QV2_LOG_ERROR("QV2_MapLoader::LoadPrimOffsetIndex( ) - ERROR: Couldn't read the primitive offsets (%ld of %ld bytes read)",
                      read == TableRead::Short ? static_cast<long>(in.lastCount()) : 0L,
                      wanted > 0 ? static_cast<long>(wanted) : 0L);
        return 0;
    }
    if (allowance) allowance->spend(4);
    return index->numPrimIndex;
}

bool QV2_MapLoader::loadIndexPrimitives(RecordReader& in, const char* path, int j, const int32_t offsets[3],
                                        const qv2_map_offset_index& index, LoadAllowance& allowance,
                                        std::vector<QV2_MapPrimitiveStatic>& statics, std::vector<QV2_MapPrimitiveVar>& vars) {
    const int32_t count = index.numPrimIndex;
    const int64_t blockSize = m_offsetPrims.sizeAllPrims;
    for (int32_t n = 0; n < count && !allowance.refused(); ++n) {
        const int64_t at = static_cast<int64_t>(index.lPreOffset) + index.pOffsets[n];
        int64_t end = blockSize;
        if (n + 1 < count) end = index.pOffsets[n + 1];
        else if (j < 2 && offsets[j + 1] > offsets[j] && offsets[j + 1] < blockSize) end = offsets[j + 1];
        const long projected = static_cast<long>(end - index.pOffsets[n]);
        qv2_map_prim_base_header probe{};
        if (!in.seek(at) || !in.read(probe) || !in.seek(at)) {
            QV2_LOG_ERROR("QV2_MapLoader::LoadMap( %s : off: %ld ) - ERROR: Couldn't read qv2_map_prim_base_header for prim %d of %d -  Exiting",
                          path, static_cast<long>(at), n, count);
            return false;
        }
        if (j < 2) loadOnePrimitive(in, path, at, n, count, projected, "Var", m_offsetPrims.f1, m_bHasGroups, vars, allowance);
        else loadOnePrimitive(in, path, at, n, count, projected, "Static", m_offsetPrims.f1, m_bHasGroups, statics, allowance);
    }
    return true;
}

bool QV2_MapLoader::walkBlocks(RecordReader& in, const char* path, int64_t firstBlock, LoadAllowance& allowance,
                               std::vector<QV2_MapPrimitiveStatic>& statics, std::vector<QV2_MapPrimitiveVar>& vars) {
    int64_t s = firstBlock;
    const int64_t limit = std::min<int64_t>(m_fileHeader.mapFileSize, in.size());
    for (int32_t k = 0; k < m_offsetUnknown.numMapOffsetPrims && !allowance.refused(); ++k) {
        if (in.tell() > s)
            QV2_LOG_ERROR("QV2_MapLoader::LoadMap( %s : off: %ld ) - ERROR: Incorrect file position after reading primitive block %d ( %ld current position, %ld expected position)",
                          path, static_cast<long>(s), k, static_cast<long>(in.tell()), static_cast<long>(s));
        if (!in.seek(s) || !in.read(m_offsetPrims)) {
            QV2_LOG_ERROR("QV2_MapLoader::LoadMap( %s : off: %ld ) - ERROR: Couldn't read qv2_map_offset_prims (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                          path, static_cast<long>(s), static_cast<int>(in.lastCount()),
                          static_cast<int>(sizeof m_offsetPrims), in.lastErrorText());
            return false;
        }
        allowance.spend(sizeof m_offsetPrims);
        if (o_debug) dumpQV2MapOffsetPrims(m_offsetPrims, static_cast<long>(in.tell()));
        logMessage(1, "LoadMap( %s : off: %ld ) - TRACKING: Prim Block[ %d of %d ]  -  Value of f1 var in prim offset header:  %ld",
                   path, static_cast<long>(s), k + 1, m_offsetUnknown.numMapOffsetPrims, static_cast<long>(m_offsetPrims.f1));
        logMessage(3, "LoadMap( %s : off: %ld ) - TRACKING: Prim Block[ %d of %d ]  -  Value of f1 var in prim offset header:  %ld",
                   path, static_cast<long>(s), k + 1, m_offsetUnknown.numMapOffsetPrims, static_cast<long>(m_offsetPrims.f1));
        const int32_t offsets[3] = {m_offsetPrims.offsetMainPrim, m_offsetPrims.offsetSubPrim, m_offsetPrims.offsetMultiPrim};
        for (int j = 0; !allowance.refused(); ++j) {
            const int64_t at = s + offsets[j];
            if (offsets[j] != 0 && at >= 0 && at < limit) {
                qv2_map_offset_index index;
                if (!in.seek(at) || LoadPrimOffsetIndex(in, &index, &allowance) == 0) {
                    if (allowance.refused()) break;
                    QV2_LOG_ERROR("QV2_MapLoader::LoadMap( %s : off: %ld ) - ERROR: Couldn't read qv2_map_offset_index  -  Exiting",
                                  path, static_cast<long>(at));
                    return false;
                }
                if (!loadIndexPrimitives(in, path, j, offsets, index, allowance, statics, vars)) return false;
            } else {
                logMessage(1, "QV2_MapLoader::LoadMap( %s : off: %ld ) - WARNING: Main primitive offset is invalid", path,
                           static_cast<long>(at));
            }
            const bool ascends = j + 1 <= 2 && (offsets[j + 1] > offsets[j] || (j + 1 == 1 && offsets[1] == 0));
            if (!ascends) break;
        }
        if (allowance.refused()) break;
        // A block that does not move the walk forward would be read again and again.
        if (k + 1 < m_offsetUnknown.numMapOffsetPrims && m_offsetPrims.sizeAllPrims <= 0) {
            QV2_LOG_ERROR("QV2_MapLoader::LoadMap( %s : off: %ld ) - ERROR: Primitive block %d of %d has a size of %ld bytes  -  Exiting",
                          path, static_cast<long>(s), k + 1, m_offsetUnknown.numMapOffsetPrims,
                          static_cast<long>(m_offsetPrims.sizeAllPrims));
            return false;
        }
        s += m_offsetPrims.sizeAllPrims;
    }
    if (allowance.refused())
        QV2_LOG_ERROR("QV2_MapLoader::LoadMap( %s : off: %ld ) - ERROR: The primitives have read what a file of %ld bytes allows (%ld bytes): the rest of the map is not loaded",
                      path, static_cast<long>(in.tell()), static_cast<long>(in.size()),
                      static_cast<long>(allowance.total()));
    return true;
}

long QV2_MapLoader::LoadMap(const char* path) {
    if (o_debug) logMessage(1, "QV2_MapLoader::LoadMap( %s ) -------------- Start --------------", path);
    m_bFirstRender = true;
    RecordReader file;
    if (!path || !file.open(path)) {
        QV2_LOG_ERROR("QV2_MapLoader::LoadMap - ERROR: Couldn't open map file '%s'  -  Exiting", path ? path : "");
        return 0;
    }
    // The load replaces them anyway: freed first, their memory (still in the caches after a load
    // of the same size) takes the new file's buffer and indices instead of fresh lines.
    m_pStaticPrims.clear();
    m_pVarPrims.clear();
    m_lNumStaticPrims = m_lNumVarPrims = 0;
    // Held in pieces when small: the walk then costs no system call per record, and the texture
    // section it seeks past is never read. Else, or short of memory, windowed.
    if (file.size() <= kQV2WholeReadLimit) file.holdInPieces(kQV2ReadPieceBytes);
    return LoadMapFrom(file, path);
}

bool QV2_MapLoader::loadMaterials(RecordReader& in, const char* path, int64_t base, LoadAllowance& allowance) {
    const int32_t materials = m_offsetUnknown.numUnknowDataSets;
    if (materials == 0) return true;
    const int64_t at = base + m_offsetUnknown.offsetUnknownData;
    constexpr int64_t kMaterialBytes = sizeof(qv2_map_unknown_data);
    const TableRead claim = claimTable(in, at, materials, kMaterialBytes, kMaterialBytes, &allowance);
    if (claim != TableRead::Whole || !in.seek(at)) {
        QV2_LOG_ERROR("QV2_MapLoader::LoadMap( %s : off: %ld ) - ERROR: Couldn't read qv2_map_unknown_data %d of %d (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                      path, static_cast<long>(at), 1, materials, 0, 16,
                      claim == TableRead::OverAllowance ? kQV2AllowanceRefused : kQV2CountRefused);
        return false;
    }
    m_pUnknownData.resize(static_cast<size_t>(materials));
    for (int32_t i = 0; i < materials; ++i) {
        qv2_map_unknown_data& m = m_pUnknownData[i];
        if (!in.read(m)) {
            QV2_LOG_ERROR("QV2_MapLoader::LoadMap( %s : off: %ld ) - ERROR: Couldn't read qv2_map_unknown_data %d of %d (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                          path, static_cast<long>(in.tell() - 16), i + 1, materials,
                          static_cast<int>(in.lastCount()), 16, in.lastErrorText());
            m_pUnknownData.clear();
            return false;
        }
        if (o_debug) {
            logMessage(1, " -- Unknown Data: %d of %d ---------------------------------------------------", i + 1, materials);
            dumpQV2MapUnknownData(m, static_cast<long>(in.tell()));
        }
        logMessage(3, "NOTE: Unknkown data %d - TEX: %ld  f1 [%d]  q1 [%d]  q2 [%d]  q3 [%d]  q4 [%d]  q5 [%d]  f1 [%d]  endMarker [ 0x%08x ]",
                   i + 1, static_cast<long>(m.id), m.f1, m.q1, m.q2, m.q3, m.q4, m.q5, m.f1,
                   static_cast<unsigned>(m.endMarker));
    }
    return true;
}

long QV2_MapLoader::LoadMapFrom(RecordReader& in, const char* path) {
    // No allocation the bounds allow should fail; one that does fails the load, not the viewer.
    try {
        return loadRecords(in, path);
    } catch (const std::exception& error) {
        QV2_LOG_ERROR("QV2_MapLoader::LoadMap( %s ) - ERROR: %s  -  Exiting", path, error.what());
    }
    m_pUnknownData.clear();
    m_pStaticPrims.clear();
    m_pVarPrims.clear();
    m_lNumStaticPrims = m_lNumVarPrims = 0;
    return 0;
}

long QV2_MapLoader::loadRecords(RecordReader& in, const char* path) {
    // A reused loader starts like a new one; only the group flag is kept, as the viewer expects.
    m_bFirstRender = true;
    m_bDrawFailed = false;
    m_sFileName = path;
    m_fileHeader = {};
    m_baseHeader = {};
    m_offsetUnknown = {};
    m_offsetPrims = {};
    m_pUnknownData.clear();
    m_pStaticPrims.clear();
    m_pVarPrims.clear();
    m_lNumStaticPrims = 0;
    m_lNumVarPrims = 0;

    if (!in.read(m_fileHeader)) {
        QV2_LOG_ERROR("QV2_MapLoader::LoadMap( %s ) - ERROR: Couldn't read qv2_map_file_header (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                      path, static_cast<int>(in.lastCount()), static_cast<int>(sizeof m_fileHeader), in.lastErrorText());
        return 0;
    }
    if (o_debug) dumpQV2MapFileHeader(m_fileHeader, static_cast<long>(in.tell()));
    const int64_t p = in.tell();
    qv2_map_offset_unknown scratch{};
    if (!in.read(scratch)) {
        QV2_LOG_ERROR("QV2_MapLoader::LoadMap( %s ) read: %ld - ERROR: Couldn't read qv2_tex_base_header (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                      path, static_cast<long>(p), static_cast<int>(in.lastCount()), static_cast<int>(sizeof scratch),
                      in.lastErrorText());
        return 0;
    }
    int64_t base = 0;
    if (scratch.mainSceneMarker == kQV2MainSceneMarker) {
        m_baseHeader = {m_fileHeader.q2, m_fileHeader.texDataSize, m_fileHeader.f2, m_fileHeader.f3};
        m_offsetUnknown = scratch;
    } else if (static_cast<uint32_t>(scratch.mainSceneMarker) == kQV2TexStructMarker) {
        const int64_t at = p + m_fileHeader.texDataSize;
        if (!in.seek(at) || !in.read(m_baseHeader)) {
            QV2_LOG_ERROR("QV2_MapLoader::LoadMap( %s : off: %ld ) - ERROR: Couldn't read qv2_map_base_header (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                          path, static_cast<long>(at), static_cast<int>(in.lastCount()),
                          static_cast<int>(sizeof m_baseHeader), in.lastErrorText());
            return 0;
        }
        if (o_debug) dumpQV2MapBaseHeader(m_baseHeader, static_cast<long>(in.tell()));
        base = in.tell();
        if (!in.read(m_offsetUnknown)) {
            QV2_LOG_ERROR("QV2_MapLoader::LoadMap( %s : off: %ld ) - ERROR: Couldn't read qv2_map_offset_unknown (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                          path, static_cast<long>(base), static_cast<int>(in.lastCount()),
                          static_cast<int>(sizeof m_offsetUnknown), in.lastErrorText());
            return 0;
        }
        if (o_debug) dumpQV2MapOffsetUnknown(m_offsetUnknown, static_cast<long>(in.tell()));
    }
    const int64_t firstBlock = in.tell();

    LoadAllowance allowance = kQV2ReadAllowance.forFile(in.size());
    if (!loadMaterials(in, path, base, allowance)) return 0;

    std::vector<QV2_MapPrimitiveStatic> statics;
    std::vector<QV2_MapPrimitiveVar> vars;
    statics.reserve(kScratchRoom);
    vars.reserve(kScratchRoom);
    in.seek(firstBlock);
    const bool walked = walkBlocks(in, path, firstBlock, allowance, statics, vars);
    // What the walk read and no primitive's vertices lie in goes back now, not when the reader closes.
    in.releaseUnsharedPieces();
    if (!walked) return 0;
    m_pStaticPrims = std::move(statics);
    m_pVarPrims = std::move(vars);
    m_lNumStaticPrims = static_cast<int32_t>(m_pStaticPrims.size());
    m_lNumVarPrims = static_cast<int32_t>(m_pVarPrims.size());
    if (o_debug) logMessage(1, "QV2_MapLoader::LoadMap( ) -------------- End --------------");
    return static_cast<long>(m_lNumStaticPrims) + m_lNumVarPrims;
}

int QV2_MapLoader::LoadTextureData(RecordReader& in, int64_t size) {
    const char* path = m_sFileName.c_str();
    logMessage(1, "QV2_MapLoader::LoadTextureData( %s ) - Reading %ld bytes of textures", path, static_cast<long>(size));
    return qv2WalkTexSection(in, path, size, [&](qv2_tex_data& record) {
        const GLuint texture = qv2UploadTexData(record, in);
        if (texture == 0) return true;
        record.inMem = true;
        g_texMgr.AddTexture(record.texName, texture, 0);
        m_texList.push_back(record);
        logMessage(1, "QV2_MapLoader::LoadTextureData( %s ) - Added texture %s (%d x %d)", path, record.texName.c_str(),
                   record.texHeader.width, record.texHeader.height);
        return true;
    });
}
