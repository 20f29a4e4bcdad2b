#include "QV_initial_loader/QV4_Loader/QV4ModelHeader.h"

#include <cstring>

#include "Kestrun/Diagnostics/CheckedRead.h"
#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV4_Loader/QV4ReadBlock.h"

namespace {

constexpr const char* kMatSet1 = "qv4_model_header_dynamic::loadData() - Could not read first matrix set";
constexpr const char* kMatSet2 = "qv4_model_header_dynamic::loadData() - Could not read 2nd matrix set";
constexpr const char* kSeq1 = "qv4_model_header_dynamic::loadData() - Could not read 1st Sequence set";
constexpr const char* kSeq2 = "qv4_model_header_dynamic::loadData() - Could not read 2nd Sequence set";
constexpr const char* kTexIDs = "qv4_model_header_dynamic::loadData() - Could not read tex IDs";
constexpr const char* kQ3 = "qv4_model_header_dynamic::loadData() - Could not read Q3 Array";
constexpr const char* kQuat = "qv4_model_header_dynamic::loadData() - Could not read quat data";
constexpr const char* kExtents = "qv4_model_header_dynamic::loadData() - Could not read extents";
constexpr const char* kQ7 = "qv4_model_header_dynamic::loadData() - Could not read q7_mh offset";
constexpr const char* kQa1 = "qv4_model_header_dynamic::loadData() - Could not read qa1";
constexpr const char* kAffine = "qv4_model_header_dynamic::loadData() - Could not read suspected affine";

// Matrices are stored transposed; once read they are row-major.
bool readMatrices(RecordReader& in, int64_t at, int32_t count, std::vector<Matrix4>& out, const char* context,
                  LoadAllowance& budget) {
    if (!qv4ReadBlock(in, at, count, out, context, &budget)) return false;
    for (Matrix4& m : out) m.transpose();
    return true;
}

} // namespace

int32_t qv4_quat_assembly::loadData(int32_t base, RecordReader& in, LoadAllowance* budget) {
    if (!in.isOpen()) return 0;
    release();
    int32_t value = 0;
    if (in.readBytes(&value, 4) != 4) {
        logMessage(1, "qv4_quat_assembly::loadData() - Could not read count of data (%ld of %ld read) - REASON: %s",
                   static_cast<long>(in.lastCount()), 4L, in.lastErrorText());
        return 0;
    }
    int32_t offset = 0;
    if (in.readBytes(&offset, 4) != 4) {
        logMessage(1, "qv4_quat_assembly::loadData() - Could not read base offset (%ld of %ld read) - REASON: %s",
                   static_cast<long>(in.lastCount()), 4L, in.lastErrorText());
        return 0;
    }
    // A stored -1 must not pass for "nothing loaded", nor any count the file cannot hold.
    const int64_t at = static_cast<int64_t>(base) + offset;
    if (value < 0 || (value > 0 && !in.fits(at, value, 8))) {
        logMessage(1, "qv4_quat_assembly::loadData() - Could not read build data - ERROR: %ld entries of 8 bytes "
                   "at offset %ld do not fit the %ld bytes of the file",
                   static_cast<long>(value), static_cast<long>(at), static_cast<long>(in.size()));
        return 0;
    }
    LoadAllowance own = qv4LoadAllowance(in.size());
    if (!qv4Take(budget ? *budget : own, "qv4_quat_assembly::loadData() - Could not read build data", value, 8)) return 0;
    std::vector<uint8_t> data(static_cast<size_t>(value) * 8);
    if (value > 0 && (!in.seek(at) || in.readBytes(data.data(), static_cast<int64_t>(data.size())) !=
                                          static_cast<int64_t>(data.size()))) {
        logMessage(1, "qv4_quat_assembly::loadData() - Could not read build data (%ld of %ld read) - REASON: %s",
                   static_cast<long>(in.lastCount()), static_cast<long>(data.size()), in.lastErrorText());
        return 0;
    }
    count = value;
    entries = std::move(data);
    return qv4ClampCount(8 + 8 * static_cast<int64_t>(count));
}

void qv4_quat_assembly::release() {
    count = -1;
    entries.clear();
    entries.shrink_to_fit();
}

qv4_model_header_dynamic::qv4_model_header_dynamic() {
    clear();
}

void qv4_model_header_dynamic::clear() {
    matSet1.clear();
    matSet2.clear();
    hierarchy.clear();
    buildData.clear();
    texSetIDs.clear();
    texIDMapping.clear();
    quatData.clear();
    quatAssemblies.clear();
}

void qv4_model_header_dynamic::release() {
    for (qv4_quat_assembly& a : quatAssemblies) a.release();
    clear();
    matSet1.shrink_to_fit();
    matSet2.shrink_to_fit();
    hierarchy.shrink_to_fit();
    buildData.shrink_to_fit();
    texSetIDs.shrink_to_fit();
    texIDMapping.shrink_to_fit();
    quatData.shrink_to_fit();
    quatAssemblies.shrink_to_fit();
}

int32_t qv4_model_header_dynamic::loadData(int32_t base, const qv4_model_header* header, RecordReader& in,
                                           LoadAllowance* budget) {
    if (!header || !in.isOpen()) return 0;
    release();
    LoadAllowance own = qv4LoadAllowance(in.size());
    LoadAllowance& limit = budget ? *budget : own;
    const qv4_model_header& h = *header;
    const int64_t b = base;
    if (!readMatrices(in, b + h.offsetMatSet1, h.numMatSet1, matSet1, kMatSet1, limit)) return 0;
    if (!readMatrices(in, b + h.offsetMatSet2, h.numMatSet2, matSet2, kMatSet2, limit)) return 0;
    if (!qv4ReadBlock(in, b + h.offsetSeqDat1, h.numMatSet1, hierarchy, kSeq1, &limit)) return 0;
    if (!qv4ReadBlock(in, b + h.offsetSeqDat2, 2 * static_cast<int64_t>(h.numMatSet2), buildData, kSeq2, &limit))
        return 0;
    if (!qv4ReadBlock(in, b + h.offsetTexSetIDs, h.numTexSetIDs, texSetIDs, kTexIDs, &limit)) return 0;
    if (!qv4ReadBlock(in, b + h.offsetTexIDMapping, 2 * static_cast<int64_t>(h.numTexIDMapping), texIDMapping, kQ3,
                      &limit))
        return 0;
    if (!qv4ReadBlock(in, b + h.offsetQuatData, h.numQuatData, quatData, kQuat, &limit)) return 0;

    const int64_t records = b + h.offsetQ5_mh;
    constexpr const char* kAssemblies = "qv4_model_header_dynamic::loadData() - Couldn't read the quat assembly data";
    if (h.numQ5_mh < 0 || (h.numQ5_mh > 0 && !in.fits(records, h.numQ5_mh, 8))) {
        qv4LogRefusedBlock(kAssemblies, in, records, h.numQ5_mh, 8);
        release();
        return 0;
    }
    if (!qv4Take(limit, kAssemblies, h.numQ5_mh, static_cast<int64_t>(sizeof(qv4_quat_assembly)))) {
        release();
        return 0;
    }
    quatAssemblies.resize(static_cast<size_t>(h.numQ5_mh));
    for (int32_t i = 0; i < h.numQ5_mh; ++i) {
        if (!in.seek(records + 8 * static_cast<int64_t>(i)) || quatAssemblies[i].loadData(base, in, &limit) == 0) {
            logMessage(1, "qv4_model_header_dynamic::loadData() - Couldn't read the quat assembly data - %ld of %ld",
                       static_cast<long>(i + 1), static_cast<long>(h.numQ5_mh));
            release();
            return 0;
        }
    }

    Vector4 ext[8];
    if (!qv4ReadFixed(in, b + h.offsetExtents, ext, sizeof ext, kExtents)) return 0;
    std::memcpy(extents, ext, sizeof ext);
    int32_t affineOffset = 0;
    if (!qv4ReadFixed(in, b + h.offset_q7_mh, &affineOffset, 4, kQ7)) return 0;
    if (affineOffset == 0) return 4;
    int16_t a[4];
    if (!qv4ReadFixed(in, b + affineOffset, a, sizeof a, kQa1)) return 0;
    std::memcpy(qa1, a, sizeof a);
    Matrix4 m;
    if (checkedRead(m.m, 64, in, kAffine, 1) == -1) return 0;
    q2 = m;
    return 64;
}

namespace {

template <class T>
void copyPrefix(std::vector<T>& out, const std::vector<T>& from, int64_t count) {
    out.resize(count > 0 ? static_cast<size_t>(count) : 0);
    for (size_t i = 0; i < out.size() && i < from.size(); ++i) out[i] = from[i];
}

} // namespace

void qv4_model_header_dynamic::assign(const qv4_model_header_dynamic& other, const qv4_model_header* header) {
    if (!header || &other == this) return;
    release();
    const qv4_model_header& h = *header;
    copyPrefix(matSet1, other.matSet1, h.numMatSet1);
    copyPrefix(matSet2, other.matSet2, h.numMatSet2);
    copyPrefix(hierarchy, other.hierarchy, h.numMatSet1);
    copyPrefix(buildData, other.buildData, 2 * static_cast<int64_t>(h.numMatSet2));
    copyPrefix(texSetIDs, other.texSetIDs, h.numTexSetIDs);
    copyPrefix(texIDMapping, other.texIDMapping, 2 * static_cast<int64_t>(h.numTexIDMapping));
    copyPrefix(quatData, other.quatData, h.numQuatData);
    copyPrefix(quatAssemblies, other.quatAssemblies, h.numQ5_mh);
    std::memcpy(extents, other.extents, sizeof extents);
    std::memcpy(qa1, other.qa1, sizeof qa1);
    q2 = other.q2;
}

Quaternion quatFromShorts(int16_t x, int16_t y, int16_t z) {
    Quaternion q{x / 32768.0f, y / 32768.0f, z / 32768.0f, 0.0f};
    q.computeW();
    quatNormalize(q);
    return q;
}

void dumpModelHeader(const qv4_model_header& h) {
    logMessage(1, " >===---+---==<[ QV4 M O D E L   H E A D E R  (size %ld) ]>==---+---===<", 128L);
    dumpLong("h->modelMarker", h.modelMarker);
    dumpLong("h->modelNum", h.modelNum);
    dumpLong("h->offsetMatSet1", h.offsetMatSet1);
    dumpLong("h->numMatSet1", h.numMatSet1);
    dumpLong("h->offsetSeqDat1", h.offsetSeqDat1);
    dumpLong("h->numMatSet2", h.numMatSet2);
    dumpLong("h->offsetSeqDat2", h.offsetSeqDat2);
    dumpLong("h->offsetMatSet2", h.offsetMatSet2);
    dumpLong("h->numVertSects", h.numVertSects);
    dumpLong("h->offsetVertSects", h.offsetVertSects);
    dumpLong("h->numAltVertSects", h.numAltVertSects);
    dumpLong("h->offsetAltVertSects", h.offsetAltVertSects);
    dumpLong("h->numTexSetIDs", h.numTexSetIDs);
    dumpLong("h->offsetTexSetIDs", h.offsetTexSetIDs);
    dumpLong("h->numTexIDMapping", h.numTexIDMapping);
    dumpLong("h->offsetTexIDMapping", h.offsetTexIDMapping);
    dumpLong("h->offsetAltModelHeader", h.offsetAltModelHeader);
    dumpLong("h->numQuatData", h.numQuatData);
    dumpLong("h->offsetQuatData", h.offsetQuatData);
    dumpLong("h->numQ5_mh", h.numQ5_mh);
    dumpLong("h->offsetQ5_mh", h.offsetQ5_mh);
    dumpLong("h->f2_mh", h.f2_mh);
    dumpLong("h->offset_f3_mh", h.offset_f3_mh);
    dumpLong("h->offset_f4_mh", h.offset_f4_mh);
    dumpLong("h->offsetExtents", h.offsetExtents);
    dumpFloat("h->q6_mh", h.q6_mh);
    dumpLong("h->f5_mh", h.f5_mh);
    dumpLong("h->f6_mh", h.f6_mh);
    dumpLong("h->offset_q7_mh", h.offset_q7_mh);
    dumpLong("h->f7_mh", h.f7_mh);
    dumpLong("h->f8_mh", h.f8_mh);
    dumpLong("h->f9_mh", h.f9_mh);
}

namespace {

// The dump prints the header's counts; a shorter array (a partial load) prints what it holds.
long shown(int64_t count, size_t held) {
    if (count < 0) return 0;
    return static_cast<long>(static_cast<size_t>(count) < held ? count : static_cast<int64_t>(held));
}

} // namespace

void dumpModelHeaderDynamic(const qv4_model_header_dynamic& d, const qv4_model_header& h) {
    logMessage(1, " >==--+--==<[ QV4   M O D E L   D Y N A M I C   H E A D E R ]>==--+--==<");
    logMessage(1, "\n\tMatrix Set 1 (%ld matrices)\n  ---------------------------", static_cast<long>(h.numMatSet1));
    for (long k = 0; k < shown(h.numMatSet1, d.matSet1.size()); ++k)
        dumpMatrix("h->matSet1[ k ]", d.matSet1[k].m, MatrixDigits::Full, k);
    logMessage(1, "\n\tMatrix Set 2 (%ld matrices)\n  ---------------------------", static_cast<long>(h.numMatSet2));
    for (long k = 0; k < shown(h.numMatSet2, d.matSet2.size()); ++k)
        dumpMatrix("h->matSet2[ k ]", d.matSet2[k].m, MatrixDigits::Full, k);
    logMessage(1, "\n\tModel Heirarchy Data (%ld joints)\n  -----------------------------",
               static_cast<long>(h.numMatSet1));
    for (long k = 0; k < shown(h.numMatSet1, d.hierarchy.size()); ++k)
        logMessage(1, "\t%ld:\t%ld", k, static_cast<long>(d.hierarchy[k]));
    const int64_t buildBytes = 2 * static_cast<int64_t>(h.numMatSet2);
    logMessage(1, "\n\tModel Build Data (%ld bones)\n  ---------------------------", static_cast<long>(buildBytes));
    for (long k = 0; k < shown(buildBytes, d.buildData.size()); ++k)
        logMessage(1, "\t%ld:\t%ld", k, static_cast<long>(d.buildData[k]));
    logMessage(1, "\n\tTexture ID Data (%ld texs)\n  ---------------------------", static_cast<long>(h.numTexSetIDs));
    for (long k = 0; k < shown(h.numTexSetIDs, d.texSetIDs.size()); ++k)
        logMessage(1, "\t%ld:\t%ld", k, static_cast<long>(d.texSetIDs[k]));
    logMessage(1, "\n\tTex ID Mapping Data (%ld vals)\n  ---------------------------",
               static_cast<long>(h.numTexIDMapping));
    for (long k = 0; k < shown(h.numTexIDMapping, d.texIDMapping.size() / 2); ++k) {
        dumpWord("h->texIDMapping[ k * 2 ]", static_cast<uint32_t>(d.texIDMapping[2 * k]));
        dumpWord("h->texIDMapping[ k * 2 + 1 ]", static_cast<uint32_t>(d.texIDMapping[2 * k + 1]));
    }
    logMessage(1, "\n\tMaybe Quat Data (%ld quat)\n  ---------------------------", static_cast<long>(h.numQuatData));
    for (long k = 0; k < shown(h.numQuatData, d.quatData.size()); ++k) {
        const qv4_quat_data& q = d.quatData[k];
        int8_t bytes[6];
        std::memcpy(bytes, &q, 6);
        // printf ignores the 0 flag beside a precision, so "%.4x" prints what "%04.4x" would.
        logMessage(3, "%4d - [ %.4x %.4x %.4x ]\t [ %d \t%d \t%d ]\t [ %d\t%d \t%d \t%d \t%d \t%d ]",
                   static_cast<int>(k), static_cast<unsigned>(static_cast<int>(q.x)),
                   static_cast<unsigned>(static_cast<int>(q.y)), static_cast<unsigned>(static_cast<int>(q.z)), q.x,
                   q.y, q.z, bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]);
        logMessage(2, "%.4ld:  [ %d\t%d\t%d\t]\t[ %d\t%d\t%d\t]", k, q.x, q.y, q.z, q.x, q.y, q.z);
    }
    logMessage(1, "\n\tModel Extents (8 4-verts)\n  ---------------------------");
    for (const Vector4& e : d.extents) {
        const float v[4] = {e.x, e.y, e.z, e.w};
        dumpFloat4("h->extents[ k ]", v);
    }
    logMessage(1, "\n\tMaybe affine header (4 vals)\n  ---------------------------");
    for (long k = 0; k < 4; ++k) logMessage(1, "\t%ld:\t%d", k, d.qa1[k]);
    logMessage(1, "\n\tMaybe affine matrix\n  -----------------------------------");
    dumpMatrix("h->q2", d.q2.m);
}
