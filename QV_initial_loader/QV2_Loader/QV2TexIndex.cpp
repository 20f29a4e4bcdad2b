// The index itself: records in the order of their keys, what they hold, the lookup by key with
// its lines, and the release of what was uploaded.
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV2_Loader/QV2Dumps.h"
#include "QV_initial_loader/QV2_Loader/QV2Limits.h"
#include "QV_initial_loader/QV2_Loader/QV2Log.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

namespace {

long keyValue(const std::string& text) { return std::atol(text.c_str()); }

} // namespace

long qv2TexKey(const qv2_tex_data& record) { return keyValue(record.texName); }

int64_t qv2TexRecordHeldBytes(const qv2_tex_data& record) {
    // A node of the tree that finds records added since the last read, with the heap's own header.
    constexpr int64_t kKeyNodeBytes = 64;
    const int64_t ids = static_cast<int64_t>(record.plTexIDs.capacity()) * sizeof(int32_t) +
                        static_cast<int64_t>(record.psQ_1_td.capacity()) * sizeof(int16_t);
    const int64_t name = record.texName.capacity() > 15 ? static_cast<int64_t>(record.texName.capacity()) + 1 : 0;
    return static_cast<int64_t>(sizeof(qv2_tex_data)) + kKeyNodeBytes + ids + name;
}

int qv2_tex_index::LoadFileInfoAux(RecordReader& in, const char* path, int64_t size) {
    // What this file's records may hold and hold. The walk's function captures only this and a
    // pointer to it, so making that function allocates nothing outside the walk's guard.
    struct FileRecords {
        qv2_tex_index& index;
        RecordReader& in;
        const char* path;
        LoadAllowance allowance{kQV2TexIndexBytesPerFile};
        const char* pathHeld = nullptr;   // the copy of the path the records added so far share
    } file{*this, in, path};
    const int result = qv2WalkTexSection(in, path, size, [&file](qv2_tex_data& record) {
        const int64_t headerBytes = static_cast<int64_t>(sizeof(qv2_tex_batch_header)) +
                                    static_cast<int64_t>(record.batchHeader.numTexHeaders) * sizeof(qv2_tex_header);
        file.allowance.grant(kQV2TexIndexBytesPerHeaderByte * headerBytes);
        const int64_t held =
            qv2TexRecordHeldBytes(record) + (record.texFile.c_str() == file.pathHeld ? 0 : record.texFile.heldBytes());
        // Charged before the copy is made; a record the index turns away keeps its charge, as a
        // table whose read fails keeps its.
        if (!file.allowance.takeRecords(1, held)) {
            QV2_LOG_ERROR("qv2_tex_index::LoadFileInfoAux( %s ) off: %ld - ERROR: %s  -  Exiting", file.path,
                          static_cast<long>(record.texOffset),
                          limitRefusal(TableRead::OverAllowance, file.in, record.texOffset, 1, held, held, &file.allowance)
                              .c_str());
            return false;
        }
        if (file.index.AddToTexList(record) < 0) {
            logMessage(1, "qv2_tex_index::LoadFileInfoAux( %s ) off: %ld - WARNING: TexID %s could not be added",
                       file.path, static_cast<long>(record.texOffset), record.texName.c_str());
            return true;
        }
        file.pathHeld = record.texFile.c_str();
        return true;
    });
    heldBytes_ += file.allowance.used();
    return result;
}

long qv2_tex_index::find(long k, long& below, long& above) const {
    const std::vector<qv2_tex_data>& records = records_.ordered();
    const long n = static_cast<long>(records.size());
    long lo = 0, hi = n;  // lo becomes the first record whose key is not below k
    while (lo < hi) {
        const long mid = lo + (hi - lo) / 2;
        if (qv2TexKey(records[mid]) < k) lo = mid + 1;
        else hi = mid;
    }
    if (lo < n && qv2TexKey(records[lo]) == k) return lo;
    below = lo > 0 ? lo - 1 : 0;
    above = lo < n ? lo : n - 1;
    if (below == above && n > 1) {
        if (lo == 0) above = 1;
        else below = n - 2;
    }
    return -1;
}

int qv2_tex_index::AddToTexList(const qv2_tex_data& record) {
    if (o_debug) logMessage(1, "qv2_tex_index::AddToTexList( ) -------------------- Start ---------------------");
    if (const qv2_tex_data* present = records_.find(qv2TexKey(record))) {
        QV2_LOG_ERROR("qv2_tex_index::AddToTexList( ) - ERROR: Texture [ %s ] Repeated in following files:\n\t%s\n\t%s",
                      record.texName.c_str(), present->texFile.c_str(), record.texFile.c_str());
        if (o_debug) logMessage(1, "qv2_tex_index::AddToTexList( ) -------------------- End ---------------------");
        return -1;
    }
    records_.add(record);
    if (o_debug) logMessage(1, "qv2_tex_index::AddToTexList( ) -------------------- End ---------------------");
    return static_cast<int>(std::min<size_t>(records_.size() - 1, INT32_MAX));
}

GLuint qv2_tex_index::GetTex(const std::string& key, bool alpha) {
    std::vector<qv2_tex_data>& records = records_.ordered();
    if (records.empty()) return 0;
    const long k = keyValue(key);
    long below = 0, above = 0;
    const long at = find(k, below, above);
    if (at < 0) {
        if (o_debug && records.size() == 1)
            QV2_LOG_ERROR("qv2_tex_index::GetTex( %s ) - ERROR: Texture [ %ld ] does not exist in texture list: Only one texture in list - %s",
                          key.c_str(), k, records[0].texName.c_str());
        else if (o_debug)
            QV2_LOG_ERROR("qv2_tex_index::GetTex( %s ) - ERROR: Texture [ %ld ] does not exist in texture list: Should be between %s and %s",
                          key.c_str(), k, records[below].texName.c_str(), records[above].texName.c_str());
        return 0;
    }
    qv2_tex_data& record = records[at];
    if (alpha && record.texHeader.compFormat > 1) enableAlphaTest();
    if (record.inMem) return record.texID;
    // A damaged texture is reported once, not read and logged again in every frame that draws it.
    if (record.loadFailed) return 0;
    const GLuint texture = LoadTex(record);
    record.loadFailed = texture == 0;
    return texture;
}

void qv2_tex_index::DeleteTex(const std::string& key) {
    if (o_debug) logMessage(1, "qv2_tex_index::DeleteTex( %s ) ------------------ START ------------------", key.c_str());
    std::vector<qv2_tex_data>& records = records_.ordered();
    if (records.empty()) return;
    const long k = keyValue(key);
    long below = 0, above = 0;
    const long at = find(k, below, above);
    if (at < 0) {
        if (records.size() == 1)
            QV2_LOG_ERROR("qv2_tex_index::DeleteTex( %s ) - ERROR: Texture [ %ld ] does not exist in texture list: Only one texture in list - %s",
                          key.c_str(), k, records[0].texFile.c_str());
        else
            QV2_LOG_ERROR("qv2_tex_index::DeleteTex( %s ) - ERROR: Texture [ %ld ] does not exist in texture list: Should be between %s and %s",
                          key.c_str(), k, records[below].texFile.c_str(), records[above].texFile.c_str());
        return;
    }
    deleteUploaded(records[at]);
    if (o_debug) logMessage(1, "qv2_tex_index::DeleteTex( %s ) ------------------- END -------------------", key.c_str());
}

void qv2_tex_index::ReleaseTexInMem() {
    const bool debug = o_debug;
    o_debug = false;
    // By the record's own flag: a texture the driver reports as not resident still lives.
    std::vector<qv2_tex_data>& records = records_.ordered();
    for (size_t i = records.size(); i-- > 0;)
        deleteUploaded(records[i]);
    o_debug = debug;
}

int qv2_tex_index::CountTexInMem(bool residentOnly) const {
    int n = 0;
    for (const qv2_tex_data& record : records_.ordered())
        if (record.inMem && (!residentOnly || record.isResident())) ++n;
    return n;
}

void qv2_tex_index::ReleaseAllTex() {
    if (o_debug) logMessage(1, "qv2_tex_index::ReleaseAllTex( ) - About to release tex in mem");
    ReleaseTexInMem();
    if (o_debug) logMessage(1, "qv2_tex_index::ReleaseAllTex( ) - About to clear metadata");
    records_.clear();
    heldBytes_ = 0;
    if (o_debug) logMessage(1, "qv2_tex_index::ReleaseAllTex( ) - Done");
}

void qv2_tex_data::dump(long positionAfter) const {
    const qv2_tex_data& d = *this;
    // The in-memory record's size as the format's readers have always printed it.
    constexpr int kTexDataSize = 120;
    dumpFileOffset(positionAfter, kTexDataSize);
    logMessage(1, "\n]==---==[ Map  Tex  Data  (size: %d)]==---==[", kTexDataSize);
    dumpLongArray("h->plTexIDs", d.plTexIDs.data(), static_cast<long>(d.plTexIDs.size()));
    dumpLongArray("h->psQ_1_td", d.psQ_1_td.data(), static_cast<long>(d.psQ_1_td.size()));
    dumpLong("h->numIDs", d.numIDs);
    // The copies print with the offset shifted as the record dump always has.
    dumpQV2TexBatchHeader(d.batchHeader, -33 + static_cast<long>(sizeof d.batchHeader));
    dumpQV2TexHeader(d.texHeader, -33 + static_cast<long>(sizeof d.texHeader));
    dumpText("h->texFile", d.texFile.c_str());
    dumpText("h->texName", d.texName.c_str());
    dumpLong("h->texOffset", d.texOffset);
    dumpLong("h->texID", d.texID);
    dumpFlag("h->inMem", d.inMem);
}
