#include "QV_initial_loader/QV3_Actor/QV3Actor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Log/FormatText.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV3_Archive/ArcIndex.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorDumps.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorLimits.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"

namespace {

const Matrix4 kIdentity;

constexpr int64_t kMinModelSize = 0x10000;   // getMinModel: strictly above
constexpr int64_t kMaxModelSize = 0x100000;  // getMaxModel: strictly above

constexpr const char* kLoad = "QV3_Actor::loadModel";

void logMatrices(const char* label, const std::vector<Matrix4>& set) {
    for (int64_t k = 0; k < static_cast<int64_t>(set.size()); ++k) {
        char text[48];
        std::snprintf(text, sizeof text, "\t%s[%ld]", label, static_cast<long>(k));
        const float* m = set[static_cast<size_t>(k)].m;
        double d[16];
        for (int i = 0; i < 16; ++i) d[i] = m[i];
        logMessage(1, "%s: \n\t[[ %f\t%f\t%f\t%f ]\n\t [ %f\t%f\t%f\t%f ]\n\t [ %f\t%f\t%f\t%f ]\n\t [ %f\t%f\t%f\t%f ]]", text,
                   d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12], d[13], d[14], d[15]);
    }
}

void traceBytes(const std::vector<uint8_t>& bytes) {
    for (int64_t k = 0; k < static_cast<int64_t>(bytes.size()); ++k) {
        logMessage(1, "\t%ld:\t%d", static_cast<long>(k), static_cast<int8_t>(bytes[static_cast<size_t>(k)]));
    }
}

// The opaque section's whole int32 values from the reader's position, as the trace shows them.
void traceOpaqueValues(RecordReader& file, int64_t count) {
    const int64_t values = count / 4;
    for (int64_t k = 0; k < values; ++k) {
        uint32_t v = 0;
        file.readBytes(&v, 4);
        char label[32];
        std::snprintf(label, sizeof label, "lDat[%ld]", static_cast<long>(k));
        float f;
        std::memcpy(&f, &v, 4);
        logMessage(1, "\t%s: [ %08x ][ %.6f ] [ %u ] [ %d %d ] [ %d %d %d %d ]", label, v, static_cast<double>(f), v,
                   static_cast<int>(v & 0xFFFF), static_cast<int>(v >> 16), static_cast<int>(v & 0xFF),
                   static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF), static_cast<int>(v >> 24));
    }
}

// Reads past an opaque section from the current position; a short read only logs and leaves the
// reader at the end of the data, as a plain read would. The bytes are not kept, so nothing is
// allocated for them.
void skipOpaque(RecordReader& file, int64_t count, int32_t qa41) {
    if (o_debug) {
        logMessage(1, "---------------UNKNOWN DATA 1 (qa4[1]: %ld  byte count: %ld)-------------------",
                   static_cast<long>(qa41), static_cast<long>(count));
    }
    const int64_t at = file.tell();
    const TableRead claim = claimTable(file, at, count, 1, 1, nullptr);
    if (claim == TableRead::Negative) {
        logMessage(1, "QV3_Actor::loadModel - Couldn't read unknown section - ERROR: %s",
                   limitRefusal(claim, file, at, count, 1, 1, nullptr).c_str());
        return;
    }
    // A section the data cuts keeps the format's own line, and loading goes on.
    if (claim == TableRead::PastEnd) {
        logMessage(1, "QV3_Actor::loadModel - ERROR: Didn't read enough data from unknown section (%ld of %ld bytes read)",
                   static_cast<long>(file.size() - at), static_cast<long>(count));
        file.seek(file.size());
        return;
    }
    if (o_debug) traceOpaqueValues(file, count);
    file.seek(at + count);
}

// The trace of the headers once both are read: the base header, its size-offset records, the
// data header and the model's summary line.
void traceHeaders(const QV3_Actor& actor, const char* path) {
    const model_base_header& b = actor.baseHeader;
    const qv3_model_data_header& h = actor.dataHeader;
    dumpModelBaseHeader(b);
    logMessage(1, "  --Model Size Offsets (# %ld)--", static_cast<long>(actor.m_pmSizeOffsets.size()));
    for (int64_t k = 0; k < static_cast<int64_t>(actor.m_pmSizeOffsets.size()); ++k) {
        char label[64];
        std::snprintf(label, sizeof label, "m_pmSizeOffsets[ %ld ].headerSizeTexOffsets", static_cast<long>(k));
        logMessage(1, "\tLong  %s: %ld", label,
                   static_cast<long>(actor.m_pmSizeOffsets[static_cast<size_t>(k)].headerSizeTexOffsets));
    }
    dumpModelDataHeader(h);
    logMessage(2, "%s %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld", path, static_cast<long>(b.f1),
               static_cast<long>(b.always1_1), static_cast<long>(h.always3_1), static_cast<long>(h.numAltVertArrays),
               static_cast<long>(h.qa4[0]), static_cast<long>(h.qa4[1]), static_cast<long>(h.offsetQ7) - h.offsetQ5,
               static_cast<long>(h.offsetQ9) - h.offsetQ7, static_cast<long>(h.offsetQ10) - h.offsetQ9,
               static_cast<long>(h.offsetQ11) - h.offsetQ10, static_cast<long>(h.q6), static_cast<long>(h.q8),
               static_cast<long>(h.always1_1));
}

// The trace of the joint sequences and the texture tables.
void traceTables(const QV3_Actor& actor) {
    logMessage(1, "---------------SEQ DATA 1---------------");
    traceBytes(actor.matSeq1);
    logMessage(1, "---------------MATRIX SEQ DATA 2---------------");
    traceBytes(actor.matSeq2);
    logMessage(1, "---------------TEXTURE INDEX DATA (%d count)---------------", static_cast<int>(actor.texIndexCount));
    for (int64_t k = 0; k < static_cast<int64_t>(actor.texIndexData.size()); ++k) {
        logMessage(1, "\t%ld:\t%d", static_cast<long>(k), actor.texIndexData[static_cast<size_t>(k)]);
    }
    logMessage(1, "---------------TEXTURE SEQ DATA (%d count)---------------", static_cast<int>(actor.texSeqCount));
    for (int64_t k = 0; k < static_cast<int64_t>(actor.texSeqData.size()); ++k) {
        const qv3_tex_seq& pair = actor.texSeqData[static_cast<size_t>(k)];
        logMessage(1, "\t%ld:\tTex Index: %ld\n\t\t\tTex Modifier: %ld", static_cast<long>(k),
                   static_cast<long>(pair.texIndex), static_cast<long>(pair.texModifier));
    }
}

// The two opaque sections between the texture tables and the primitives: the second is read on
// from where the first ended.
void skipOpaqueSections(RecordReader& file, int64_t d, const qv3_model_data_header& h) {
    if (!file.seek(d + h.offsetQ5)) file.seek(file.size());
    skipOpaque(file, static_cast<int64_t>(h.offsetQ7) - h.offsetQ5, h.qa4[1]);
    if (o_debug) {
        logMessage(1, "\n\nSize of Other Unknown Data Segments:\n\tU9-U7: %ld\n\tU10-U9: %ld\n\tU11-U10: %ld\n\tVertDataStart-U11: %ld",
                   static_cast<long>(h.offsetQ9) - h.offsetQ7, static_cast<long>(h.offsetQ10) - h.offsetQ9,
                   static_cast<long>(h.offsetQ11) - h.offsetQ10, static_cast<long>(h.offsetVertHead) - h.offsetQ11);
    }
    skipOpaque(file, static_cast<int64_t>(h.offsetVertHead) - h.offsetQ10, h.qa4[1]);
}

} // namespace

TableRead QV3_Actor::settleTable(TableRead read, RecordReader& file, int64_t at, int64_t count, int64_t each,
                                 int64_t& got, const char* operation, const char* what) {
    got = 0;
    switch (read) {
    case TableRead::Whole:
        got = count * each;
        return read;
    case TableRead::Negative:
    case TableRead::OverAllowance:
        logMessage(1, "%s - Couldn't read %s - ERROR: %s", operation, what,
                   limitRefusal(read, file, at, count, each, each, &loadBytes_).c_str());
        return read;
    case TableRead::PastEnd:
        // As a plain read: it delivers the rest of the data, if any, and ends there with the
        // reader's error saying why.
        if (file.seek(at)) {
            got = file.remaining();
            uint8_t past;
            file.seek(file.size());
            file.readBytes(&past, 1);
        }
        return TableRead::Short;
    case TableRead::Short:
        got = file.lastCount();
        return read;
    }
    return read;
}

bool QV3_Actor::isModel(const model_base_header& h) {
    if (h.numTex > 5) return false;
    if (h.always1_1 != 1) return false;
    if (h.texOffset < 0) return false;
    if (h.baseHeaderSize % 16 != 0) return false;
    if (h.modelID < 0) return false;
    if (h.texOffset < 748) return false;
    return true;
}

void QV3_Actor::release() {
    m_pmSizeOffsets.clear();
    matSet1.clear();
    matSeq1.clear();
    matSeq2.clear();
    matSet2.clear();
    texIndexData.clear();
    texSeqData.clear();
    primitives.clear();
    // A count never outlives its array.
    numPrimitives = 0;
}

const Matrix4& QV3_Actor::bindMatrix(int64_t k) const {
    return k >= 0 && static_cast<size_t>(k) < matSet1.size() ? matSet1[static_cast<size_t>(k)] : kIdentity;
}

int32_t QV3_Actor::parentOf(int64_t k, int64_t jointCount) const {
    if (k < 0 || static_cast<size_t>(k) >= matSeq1.size()) return -2;
    const uint8_t p = matSeq1[static_cast<size_t>(k)];
    if (p == 0xFF) return -1;
    return p < jointCount ? p : -2;
}

int32_t QV3_Actor::set2Joint(int64_t h, int64_t jointCount) const {
    const int64_t at = 2 * h + 1;
    if (h < 0 || at >= static_cast<int64_t>(matSeq2.size())) return -1;
    const int32_t j = matSeq2[static_cast<size_t>(at)];
    return j < jointCount ? j : -1;
}

int QV3_Actor::loadModel(const char* path, int32_t number) {
    ArcArchive archive(path);
    return loadModel(archive, number);
}

int QV3_Actor::loadModel(ArcArchive& archive, int32_t number, ActorTextures textures) {
    if (archive.skipsRepeatedTry(number)) {
        release();
        return 0;
    }
    logMessage(1, "\n--------------------------------------------------\nQV3_Actor::loadModel - Loading '%s' - model # %d\n"
                  "--------------------------------------------------\n",
               archive.path(), static_cast<int>(number));
    release();
    if (!archive.openOrLog("QV3_Actor::loadModel:")) return 0;
    archive_ = &archive;
    struct Held {
        ArcArchive*& archive;
        ~Held() { archive = nullptr; }
    } held{archive_};
    return loadModelFrom(archive.file(), archive.path(), number, textures);
}

int QV3_Actor::loadModelFrom(RecordReader& file, const char* path, int32_t number, ActorTextures textures) {
    release();
    textures_ = textures;
    loadBytes_ = LoadAllowance(kQV3ActorLoadAllowance.totalFor(file.size()));
    textureTries_ = LoadAllowance(kMaxActorTextureTries);
    repeatedLines_ = RepeatedLines();
    const int loaded = loadModelBody(file, path, number);
    logRepeatedLinesClosing(repeatedLines_, "QV3_Actor::loadModel", "folded sequence values and unusable primitives", 1);
    return loaded;
}

int QV3_Actor::loadModelBody(RecordReader& file, const char* path, int32_t number) {
    int32_t offset = 0;
    if (!(archive_ ? archive_->item(number, &offset, nullptr) : getArcOffset(file, number, &offset))) {
        logMessage(1, "QV3_Actor::loadModel:TERMINAL ERROR: Unable to get valid index data from '%s'... Exiting function",
                   path);
        return 0;
    }
    modelOffset = offset;
    fileName = path;
    const int64_t m = offset;
    if (!readBaseHeader(file, m) || !readSizeOffsets(file, m)) return 0;
    const int64_t d = m + baseHeader.baseHeaderSize;
    if (!readDataHeader(file, d)) return 0;
    if (o_debug) traceHeaders(*this, path);

    const qv3_model_data_header& h = dataHeader;
    // The matrix sets become the model's only once its joint sequences are read too.
    std::vector<Matrix4> set1, set2;
    if (!readMatrixSet(file, d + h.offsetMatSet1, h.numMatSet1, "matrix set 1", HeaderDumps::WithDataAlways, set1) ||
        !readMatrixSet(file, d + h.offsetMatSet2, h.numMatSet2, "matrix set 2", HeaderDumps::WithData, set2) ||
        !readJointSequence(file, d + h.offsetMatSeq1, static_cast<int64_t>(h.offsetMatSeq2) - h.offsetMatSeq1,
                           "matrix seq 1", matSeq1, matSeq1Size) ||
        !readJointSequence(file, d + h.offsetMatSeq2, static_cast<int64_t>(h.offsetMatSet2) - h.offsetMatSeq2,
                           "matrix seq 2", matSeq2, matSeq2Size)) {
        return 0;
    }
    matSet2 = std::move(set2);
    matSet1 = std::move(set1);
    if (o_debug) {
        logMatrices("matSet1", matSet1);
        logMatrices("matSet2", matSet2);
    }
    if (!readTextureIndex(file, d) || !readTextureSequence(file, d)) return 0;
    if (o_debug) traceTables(*this);
    skipOpaqueSections(file, d, h);

    if (!claimPrimitives(file)) return 0;
    const int64_t mainEnd = loadPrimitiveList(file, d + h.offsetVertHead, 0, h.numVertexArrays, "Primitive");
    if (mainEnd < 0) return 0;
    countLeftoverHeaders(file, mainEnd, m + baseHeader.texOffset);
    return loadPrimitiveList(file, d + h.offsetAltVertHead, h.numVertexArrays, numPrimitives, "Alt Primitive") < 0 ? 0 : 1;
}

void QV3_Actor::dumpHeaders(HeaderDumps dumps) const {
    if (dumps != HeaderDumps::WithDataAlways && !o_debug) return;
    dumpModelBaseHeader(baseHeader);
    if (dumps != HeaderDumps::Base) dumpModelDataHeader(dataHeader);
}

template <class T>
bool QV3_Actor::readHeaderTable(RecordReader& file, int64_t at, std::vector<T>& out, int64_t count, const char* what,
                                HeaderDumps dumps) {
    int64_t got = 0;
    const TableRead read = readModelTable(file, at, out, count, got, kLoad, what);
    if (read == TableRead::Whole) return true;
    if (read == TableRead::Short) {
        logMessage(1, "QV3_Actor::loadModel - ERROR: Couldn't read enough data for %s (%ld of %ld bytes read)", what,
                   static_cast<long>(got), static_cast<long>(count * static_cast<int64_t>(sizeof(T))));
    }
    dumpHeaders(dumps);
    return false;
}

bool QV3_Actor::readBaseHeader(RecordReader& file, int64_t m) {
    if (!file.readAt(m, baseHeader)) {
        logMessage(1, "QV3_Actor::loadModel - ERROR: Didn't read enough model_base_header data (%ld of %d bytes read)",
                   static_cast<long>(file.lastCount()), 64);
        dumpHeaders(HeaderDumps::Base);
        return false;
    }
    if (!isModel(baseHeader)) {
        logMessage(1, "QV3_Actor::loadModel - ERROR: This does not appear to be a model");
        dumpHeaders(HeaderDumps::Base);
        return false;
    }
    if (baseHeader.baseHeaderSize < 64) {
        logMessage(1, "QV3_Actor::loadModel - ERROR: The base header size %ld is below 64 - not a model",
                   static_cast<long>(baseHeader.baseHeaderSize));
        dumpHeaders(HeaderDumps::Base);
        return false;
    }
    return true;
}

bool QV3_Actor::readSizeOffsets(RecordReader& file, int64_t m) {
    const int64_t count = (static_cast<int64_t>(baseHeader.baseHeaderSize) - 64) / 16;
    return readHeaderTable(file, m + 64, m_pmSizeOffsets, count, "size and offsets", HeaderDumps::Base);
}

bool QV3_Actor::readDataHeader(RecordReader& file, int64_t d) {
    if (file.readAt(d, dataHeader)) return true;
    logMessage(1, "QV3_Actor::loadModel - ERROR: Couldn't read enough data for model data header (%ld of %d bytes read)",
               static_cast<long>(file.lastCount()), 128);
    dumpHeaders(HeaderDumps::WithData);
    return false;
}

bool QV3_Actor::readMatrixSet(RecordReader& file, int64_t at, int32_t count, const char* what, HeaderDumps dumps,
                              std::vector<Matrix4>& set) {
    if (!readHeaderTable(file, at, set, count, what, dumps)) return false;
    for (Matrix4& matrix : set) matrix.transpose();
    return true;
}

bool QV3_Actor::readJointSequence(RecordReader& file, int64_t at, int64_t size, const char* what,
                                  std::vector<uint8_t>& sequence, int32_t& sequenceSize) {
    if (!readHeaderTable(file, at, sequence, size, what, HeaderDumps::WithData)) return false;
    sequenceSize = static_cast<int32_t>(size);
    return true;
}

bool QV3_Actor::readTextureIndex(RecordReader& file, int64_t d) {
    const qv3_model_data_header& h = dataHeader;
    const int64_t count = (static_cast<int64_t>(h.offsetTexSeq) - h.offsetTexIndex) / 4;
    if (!readHeaderTable(file, d + h.offsetTexIndex, texIndexData, count, "texIndexData", HeaderDumps::WithData))
        return false;
    texIndexCount = static_cast<int32_t>(count);
    return true;
}

bool QV3_Actor::readTextureSequence(RecordReader& file, int64_t d) {
    const qv3_model_data_header& h = dataHeader;
    const int64_t count = (static_cast<int64_t>(h.offsetQ5) - h.offsetTexSeq) / 4;
    std::vector<int32_t> values;
    if (!readHeaderTable(file, d + h.offsetTexSeq, values, count, "texSeqData", HeaderDumps::WithData)) return false;
    texSeqCount = static_cast<int32_t>(count);
    texSeqData.resize(values.size() / 2);
    for (size_t k = 0; k < texSeqData.size(); ++k) texSeqData[k] = qv3_tex_seq{values[2 * k], values[2 * k + 1]};
    return true;
}

bool QV3_Actor::claimPrimitives(const RecordReader& file) {
    const qv3_model_data_header& h = dataHeader;
    // Each primitive stands for a header of its own somewhere in the file.
    const int64_t total = static_cast<int64_t>(h.numVertexArrays) + h.numAltVertArrays;
    // A negative count of either list is no count, whatever their sum.
    if (h.numVertexArrays < 0 || h.numAltVertArrays < 0) {
        logMessage(1, "QV3_Actor::loadModel - ERROR: Invalid primitive counts (%ld main, %ld alternative)",
                   static_cast<long>(h.numVertexArrays), static_cast<long>(h.numAltVertArrays));
        dumpHeaders(HeaderDumps::WithData);
        return false;
    }
    if (!claimTableOrLog(file, 0, total, static_cast<int64_t>(sizeof(model_vertex_header)),
                         static_cast<int64_t>(sizeof(model_primitive)), &loadBytes_,
                         "QV3_Actor::loadModel - Couldn't read primitive array", 1)) {
        dumpHeaders(HeaderDumps::WithData);
        return false;
    }
    primitives.resize(static_cast<size_t>(total));
    numPrimitives = static_cast<int32_t>(total);
    return true;
}

int64_t QV3_Actor::loadPrimitiveList(RecordReader& file, int64_t start, int32_t from, int32_t to, const char* kind) {
    int64_t p = start;
    for (int32_t k = from; k < to; ++k) {
        if (o_debug) {
            logMessage(1,
                       "---------------------------------------------\n QV3_Actor::loadModel - Loading %s %d\n"
                       "---------------------------------------------",
                       kind, static_cast<int>(k));
            logMessage(2, "Primitive %ld", static_cast<long>(k));
        }
        model_primitive& prim = primitives[static_cast<size_t>(k)];
        if (!loadModelPrimitive(p, prim, file)) {
            logMessage(1, "QV3_Actor::loadModel - ERROR: Couldn't load model primitive #%d", static_cast<int>(k));
            if (o_debug) dumpModelPrimitive(prim);
            primitives.clear();
            numPrimitives = 0;
            return -1;
        }
        p += prim.header.vertSegmentSize;
        if (o_debug) logMessage(1, "QV3_Actor::loadModel - Finished Loading Primitive %d", static_cast<int>(k));
    }
    return p;
}

void QV3_Actor::countLeftoverHeaders(RecordReader& file, int64_t from, int64_t batch) {
    int32_t leftover = 0;
    LoadAllowance leftoverHeaders(kMaxLeftoverHeaders);
    for (int64_t p = from; p < batch; ++leftover) {
        if (!leftoverHeaders.take(1)) {
            logMessage(1, "QV3_Actor::loadModel - ERROR: Stopped after %d primitive headers behind the main primitives",
                       static_cast<int>(leftover));
            break;
        }
        model_vertex_header extra;
        if (!file.readAt(p, extra) || extra.vertSegmentSize <= 0) break;
        p += extra.vertSegmentSize;
    }
    if (leftover > 0) {
        logMessage(1, "QV3_Actor::loadModel - ERROR: Loaded %d primitives, but %d remained",
                   static_cast<int>(dataHeader.numVertexArrays), static_cast<int>(leftover));
    }
}

namespace {

// The record k when it is larger than minSize and starts with a plausible base header.
bool recordHoldsModel(RecordReader& file, const qv3_arc_index_record& record, int32_t k, int64_t minSize, const char* scan,
                      RepeatedLines& unreadable) {
    if (record.size <= minSize) return false;
    model_base_header header{};
    const int64_t got = file.seek(record.offset) ? file.readBytes(&header, sizeof header) : 0;
    if (got != static_cast<int64_t>(sizeof header)) {
        if (unreadable.allow()) {
            logMessage(1, "QV3_Actor::%s() - ERROR: Couldn't read enough bytes for model_base_header - index #%d (%ld of %d read)",
                       scan, static_cast<int>(k), static_cast<long>(got), 64);
            dumpModelBaseHeader(header);
        }
        return false;
    }
    return QV3_Actor::isModel(header);
}

// A scan logs its first unreadable records, then counts the rest: a real archive has none.
void logUnreadableRest(const char* scan, const RepeatedLines& unreadable) {
    logRepeatedLinesClosing(unreadable, formatText("QV3_Actor::%s()", scan).c_str(), "records too short for a model_base_header", 1);
}

} // namespace

int QV3_Actor::getMinModel(const char* path) {
    ArcArchive archive(path);
    return getMinModel(archive);
}

int QV3_Actor::getMaxModel(const char* path) {
    ArcArchive archive(path);
    return getMaxModel(archive);
}

int QV3_Actor::getMinModelFrom(RecordReader& file, const char* path) {
    ArcArchive archive(file, path);
    return getMinModel(archive);
}

int QV3_Actor::getMaxModelFrom(RecordReader& file, const char* path) {
    ArcArchive archive(file, path);
    return getMaxModel(archive);
}

int QV3_Actor::getMinModel(ArcArchive& archive) {
    const qv3_arc_index* index = archive.readIndexOrLog("QV3_Actor::getMinModel() - ");
    if (!index) return 0;
    RepeatedLines unreadable;
    int found = 1;
    for (int32_t k = 0; k < index->count(); ++k) {
        if (recordHoldsModel(archive.file(), index->records[static_cast<size_t>(k)], k, kMinModelSize, "getMinModel",
                             unreadable)) {
            found = k;
            break;
        }
    }
    logUnreadableRest("getMinModel", unreadable);
    return found;
}

int QV3_Actor::getMaxModel(ArcArchive& archive) {
    const qv3_arc_index* index = archive.readIndexOrLog("QV3_Actor::getMaxModel() - ");
    if (!index) return 0;
    RepeatedLines unreadable;
    int found = index->count();
    for (int32_t k = index->count() - 1; k >= 0; --k) {
        if (recordHoldsModel(archive.file(), index->records[static_cast<size_t>(k)], k, kMaxModelSize, "getMaxModel",
                             unreadable)) {
            found = k + 1;
            break;
        }
    }
    logUnreadableRest("getMaxModel", unreadable);
    return found;
}
