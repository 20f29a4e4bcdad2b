// The reader of the skeleton blocks behind the shared model header, one function per block.
#include "QV_initial_loader/QV4_Loader/QV4ModelHeader.h"

#include <cstring>

#include "Kestrun/Diagnostics/CheckedRead.h"
#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV4_Loader/QV4Limits.h"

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
constexpr const char* kAssemblies = "qv4_model_header_dynamic::loadData() - Couldn't read the quat assembly data";
constexpr const char* kBuildData = "qv4_quat_assembly::loadData() - Could not read build data";

// Matrices are stored transposed; once read they are row-major.
bool readMatrices(RecordReader& in, int64_t at, int32_t count, std::vector<Matrix4>& out, const char* context,
                  LoadAllowance& allowance) {
    if (!readTableOrLog(in, at, count, out, &allowance, context, 1)) return false;
    for (Matrix4& m : out) m.transpose();
    return true;
}

// The seven array blocks, in the order the format gives.
bool readArrays(qv4_model_header_dynamic& d, const qv4_model_header& h, int64_t b, RecordReader& in,
                LoadAllowance& allowance) {
    return readMatrices(in, b + h.offsetMatSet1, h.numMatSet1, d.matSet1, kMatSet1, allowance) &&
           readMatrices(in, b + h.offsetMatSet2, h.numMatSet2, d.matSet2, kMatSet2, allowance) &&
           readTableOrLog(in, b + h.offsetSeqDat1, h.numMatSet1, d.hierarchy, &allowance, kSeq1, 1) &&
           readTableOrLog(in, b + h.offsetSeqDat2, 2 * static_cast<int64_t>(h.numMatSet2), d.buildData, &allowance,
                          kSeq2, 1) &&
           readTableOrLog(in, b + h.offsetTexSetIDs, h.numTexSetIDs, d.texSetIDs, &allowance, kTexIDs, 1) &&
           readTableOrLog(in, b + h.offsetTexIDMapping, 2 * static_cast<int64_t>(h.numTexIDMapping), d.texIDMapping,
                          &allowance, kQ3, 1) &&
           readTableOrLog(in, b + h.offsetQuatData, h.numQuatData, d.quatData, &allowance, kQuat, 1);
}

// The rotation assembly records, each read by its assembly; a failure releases every block.
bool readAssemblies(qv4_model_header_dynamic& d, const qv4_model_header& h, int32_t base, RecordReader& in,
                    LoadAllowance& allowance) {
    const int64_t records = static_cast<int64_t>(base) + h.offsetQ5_mh;
    if (!claimTableOrLog(in, records, h.numQ5_mh, sizeof(qv4_quat_assembly_record),
                         sizeof(qv4_quat_assembly), &allowance, kAssemblies, 1)) {
        d.release();
        return false;
    }
    d.quatAssemblies.resize(static_cast<size_t>(h.numQ5_mh));
    for (int32_t i = 0; i < h.numQ5_mh; ++i) {
        if (!in.seek(records + 8 * static_cast<int64_t>(i)) || d.quatAssemblies[i].loadData(base, in, &allowance) == 0) {
            logMessage(1, "qv4_model_header_dynamic::loadData() - Couldn't read the quat assembly data - %ld of %ld",
                       static_cast<long>(i + 1), static_cast<long>(h.numQ5_mh));
            d.release();
            return false;
        }
    }
    return true;
}

// The extents, the affine offset and the affine block: the size of the last read (4 without an
// affine block, 64 with one), or 0.
int32_t readExtentsAndAffine(qv4_model_header_dynamic& d, const qv4_model_header& h, int64_t b, RecordReader& in) {
    Vector4 ext[8];
    if (checkedReadAt(ext, sizeof ext, in, b + h.offsetExtents, kExtents, 1) == -1) return 0;
    std::memcpy(d.extents, ext, sizeof ext);
    int32_t affineOffset = 0;
    if (checkedReadAt(&affineOffset, 4, in, b + h.offset_q7_mh, kQ7, 1) == -1) return 0;
    if (affineOffset == 0) return 4;
    int16_t a[4];
    if (checkedReadAt(a, sizeof a, in, b + affineOffset, kQa1, 1) == -1) return 0;
    std::memcpy(d.qa1, a, sizeof a);
    Matrix4 m;
    if (checkedRead(m.m, 64, in, kAffine, 1) == -1) return 0;
    d.q2 = m;
    return 64;
}

} // namespace

int32_t qv4_quat_assembly::loadData(int32_t base, RecordReader& in, LoadAllowance* allowance) {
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
    // A stored -1 must not pass for "nothing loaded", nor any count the file cannot hold. The read
    // keeps its own short-read line.
    const int64_t at = static_cast<int64_t>(base) + offset;
    LoadAllowance own = kQV4LoadAllowance.forFile(in.size());
    if (!claimTableOrLog(in, at, value, 8, 8, allowance ? allowance : &own, kBuildData, 1)) return 0;
    std::vector<uint8_t> data(static_cast<size_t>(value) * 8);
    if (value > 0 && (!in.seek(at) || in.readBytes(data.data(), static_cast<int64_t>(data.size())) !=
                                          static_cast<int64_t>(data.size()))) {
        logMessage(1, "qv4_quat_assembly::loadData() - Could not read build data (%ld of %ld read) - REASON: %s",
                   static_cast<long>(in.lastCount()), static_cast<long>(data.size()), in.lastErrorText());
        return 0;
    }
    count = value;
    entries = std::move(data);
    return qv4ByteCount(8 + 8 * static_cast<int64_t>(count));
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
                                           LoadAllowance* allowance) {
    if (!header || !in.isOpen()) return 0;
    release();
    LoadAllowance own = kQV4LoadAllowance.forFile(in.size());
    LoadAllowance& load = allowance ? *allowance : own;
    if (!readArrays(*this, *header, base, in, load)) return 0;
    if (!readAssemblies(*this, *header, base, in, load)) return 0;
    return readExtentsAndAffine(*this, *header, base, in);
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

namespace {

// The dump prints the header's counts; a shorter array (a partial load) prints what it holds.
long shown(int64_t count, size_t held) {
    if (count < 0) return 0;
    return static_cast<long>(static_cast<size_t>(count) < held ? count : static_cast<int64_t>(held));
}

} // namespace

void qv4_model_header_dynamic::dump(const qv4_model_header& h) const {
    const qv4_model_header_dynamic& d = *this;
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
