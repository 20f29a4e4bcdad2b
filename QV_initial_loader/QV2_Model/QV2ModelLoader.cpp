// The edition-2 model file's reader: its headers and tables, the shared skeleton blocks (through
// the edition-4 reader), and its two vertex sets, one function per table; then the checks the
// draw relies on.
#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>

#include "Kestrun/Diagnostics/CheckedRead.h"
#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Log/FormatText.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV2_Model/QV2ModelDumps.h"
#include "QV_initial_loader/QV2_Model/QV2ModelLimits.h"
#include "QV_initial_loader/QV4_Loader/QV4Dumps.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

namespace {

// A record read whole. A set's failure line names why a primitive was not read, so why, when given,
// gets the reason (the reader's error) beside the guarded read's own line.
template <class R>
bool readRecord(RecordReader& in, R& record, const char* context, int64_t& total, std::string* why = nullptr) {
    if (checkedRead(&record, sizeof(R), in, context, 1) < 0) {
        if (why) *why = in.lastErrorText();
        return false;
    }
    total += static_cast<int64_t>(sizeof(R));
    return true;
}

// A fixed-size record at an absolute position; why as for readRecord, or where the offset lies.
bool readFixedAt(RecordReader& in, int64_t at, void* dest, uint32_t size, const char* context, std::string& why) {
    if (checkedReadAt(dest, size, in, at, context, 1) != -1) return true;
    why = at < 0 || at > in.size() ? formatText("offset %ld lies outside the file of %ld bytes", static_cast<long>(at),
                                                static_cast<long>(in.size()))
                                   : in.lastErrorText();
    return false;
}

// The line of a set's primitive i that was not read, with why.
void logHeaderFailure(const char* set, int64_t i, int64_t count, int64_t at, const char* why) {
    logMessage(1, "%s::loadDataHeader( ) - ERROR: (Header %ld of %ld) Didn't read header at offset %ld: %s", set,
               static_cast<long>(i), static_cast<long>(count), static_cast<long>(at), why);
}

} // namespace

// ---- primitives --------------------------------------------------------------------------

void qv2_vertex_data_long::clear() {
    seqData1.clear();
    seqData2.clear();
}

void qv2_vertex_data_long::releaseData() {
    seqData1 = {};
    seqData2 = {};
}

int32_t qv2_vertex_data_long::loadDataHeader(RecordReader& in, LoadAllowance* allowance) {
    if (!in.isOpen()) return 0;
    const int64_t start = in.tell();
    releaseData();
    int64_t total = 0;
    m_failure.clear();
    if (!readRecord(in, m_sizeHeader, "qv2_vertex_data_long::loadDataHeader() - Could not read vertex prim size head", total, &m_failure) ||
        !readRecord(in, m_seqHeader, "qv2_vertex_data_long::loadDataHeader() - Could not read vertex prim seq head", total, &m_failure) ||
        !readRecord(in, m_dataHeader, "qv2_vertex_data_long::loadDataHeader() - Could not read vertex prim data head", total, &m_failure))
        return 0;
    const int64_t texAt = start + m_dataHeader.offsetTexIDs;
    if (!in.seek(texAt) || in.tell() != texAt) {
        logMessage(1, "qv2_vertex_data_long::loadDataHeader( ) - WARNING: Should be at offset %ld, currently at offset %ld",
                   static_cast<long>(texAt), static_cast<long>(in.tell()));
        // Outside the file: nothing sound lies there.
        m_failure = formatText("its tex header at offset %ld lies outside the file of %ld bytes", static_cast<long>(texAt),
                               static_cast<long>(in.size()));
        return 0;
    }
    if (!readRecord(in, m_texHeader, "qv2_vertex_data_long::loadDataHeader() - Could not read vertex prim tex head", total, &m_failure))
        return 0;
    if (!readTableOrLog(in, start + m_seqHeader.offsetSeq1Data, m_seqHeader.numSeq1Data, seqData1, allowance,
                        "qv2_vertex_data_long::loadDataHeader() - Could not read vertex seq 1 data", 1, &m_failure))
        return 0;
    total += 2 * static_cast<int64_t>(m_seqHeader.numSeq1Data);
    if (!readTableOrLog(in, start + m_seqHeader.offsetSeq2Data, m_seqHeader.numSeq2Data, seqData2, allowance,
                        "qv2_vertex_data_long::loadDataHeader() - Could not read vertex seq 2 data", 1, &m_failure))
        return 0;
    total += 2 * static_cast<int64_t>(m_seqHeader.numSeq2Data);
    if (!readFixedAt(in, start + m_dataHeader.offsetEndMarker, &m_endMarker, sizeof m_endMarker,
                     "qv2_vertex_data_long::loadDataHeader() - Could not read vertex prim end header", m_failure))
        return 0;
    total += static_cast<int64_t>(sizeof m_endMarker);
    return qv2ModelByteCount(total);
}

int32_t qv2_vertex_data_short::loadDataHeader(RecordReader& in, LoadAllowance*) {
    if (!in.isOpen()) return 0;
    const int64_t start = in.tell();
    int64_t total = 0;
    m_failure.clear();
    if (!readRecord(in, m_sizeHeader, "qv2_vertex_data_short::loadDataHeader() - Could not read vertex prim size head", total, &m_failure) ||
        !readRecord(in, m_dataHeader, "qv2_vertex_data_short::loadDataHeader() - Could not read vertex prim data head", total, &m_failure))
        return 0;
    // The tex header always follows the data header, whatever offsetTexIDs says.
    if (start + m_dataHeader.offsetTexIDs != in.tell()) {
        logMessage(1, "qv2_vertex_data_short::loadDataHeader( ) - WARNING: Should be at offset %ld, currently at offset %ld",
                   static_cast<long>(start + m_dataHeader.offsetTexIDs), static_cast<long>(in.tell()));
    }
    if (!readRecord(in, m_texHeader, "qv2_vertex_data_short::loadDataHeader() - Could not read vertex prim tex head", total, &m_failure))
        return 0;
    if (!readFixedAt(in, start + m_dataHeader.offsetEndMarker, &m_endMarker, sizeof m_endMarker,
                     "qv2_vertex_data_short::loadDataHeader() - Could not read vertex prim end header", m_failure))
        return 0;
    total += static_cast<int64_t>(sizeof m_endMarker);
    return qv2ModelByteCount(total);
}

// ---- vertex sets ---------------------------------------------------------------------------

template <class Prim, class Vertex, class Names>
void qv2_vertex_set<Prim, Vertex, Names>::clear() {
    m_pPrims.clear();
    m_pVerts.clear();
    m_psIndices.clear();
    m_lNumPrims = m_lNumVerts = m_lNumIndices = 0;
}

template <class Prim, class Vertex, class Names>
void qv2_vertex_set<Prim, Vertex, Names>::releaseData() {
    m_pPrims = {};
    m_pVerts = {};
    m_psIndices = {};
    clear();
}

template <class Prim, class Vertex, class Names>
int64_t qv2_vertex_set<Prim, Vertex, Names>::indexCount() const {
    if (m_pPrims.empty()) return 0;
    const qv2_model_prim_data_header& last = m_pPrims.back().m_dataHeader;
    return static_cast<int64_t>(last.startIndex) + last.numIndex;
}

template <class Prim, class Vertex, class Names>
int32_t qv2_vertex_set<Prim, Vertex, Names>::loadDataHeader(RecordReader& in, int32_t count, LoadAllowance* allowance) {
    if (!in.isOpen()) return 0;
    const int64_t first = in.tell();
    releaseData();
    if (count <= 0) return 0;
    // The set's failure line names the bound as its reason.
    const TableRead claim = claimTable(in, first, count, kQV2PrimFixedBytes, sizeof(Prim), allowance);
    if (claim != TableRead::Whole) {
        logHeaderFailure(Names::kClass, 0, count, first,
                         limitRefusal(claim, in, first, count, kQV2PrimFixedBytes, sizeof(Prim), allowance).c_str());
        return 0;
    }
    m_pPrims.resize(static_cast<size_t>(count));
    int64_t total = 0;
    int64_t start = first;
    for (int32_t i = 0; i < count; ++i) {
        Prim& prim = m_pPrims[static_cast<size_t>(i)];
        const bool placed = in.seek(start);
        const int32_t bytes = placed ? prim.loadDataHeader(in, allowance) : 0;
        if (bytes == 0) {
            logHeaderFailure(Names::kClass, i, count, start,
                             placed ? prim.m_failure.c_str() : "the primitive does not lie inside the file");
            releaseData();
            return 0;
        }
        if (o_debug) prim.dump();
        total += bytes;
        const int32_t headerSize = prim.m_sizeHeader.headerSize;
        if (i + 1 < count && headerSize < kQV2PrimFixedBytes) {
            // The walk must move forward past this primitive's own headers.
            logHeaderFailure(Names::kClass, i + 1, count, start + headerSize,
                             "the primitive before it is shorter than its headers");
            releaseData();
            return 0;
        }
        const int64_t next = start + headerSize;
        if (in.tell() != next) {
            logMessage(1, "%s::loadDataHeader( ) - CHECK: Should be at offset %ld, but actually at offset %ld",
                       Names::kClass, static_cast<long>(next), static_cast<long>(in.tell()));
            in.seek(next);
        }
        start = next;
    }
    m_lNumPrims = count;
    return qv2ModelByteCount(total);
}

template <class Prim, class Vertex, class Names>
int32_t qv2_vertex_set<Prim, Vertex, Names>::loadDataVerts(RecordReader& in, int32_t count, LoadAllowance* allowance) {
    if (!in.isOpen()) return 0;
    const std::string context = std::string(Names::kClass) + "::loadDataVerts() - Could not read vertex data";
    if (!readTableOrLog(in, in.tell(), count, m_pVerts, allowance, context.c_str(), 1)) return 0;
    m_lNumVerts = count;
    return qv2ModelByteCount(count * static_cast<int64_t>(sizeof(Vertex)));
}

template <class Prim, class Vertex, class Names>
int32_t qv2_vertex_set<Prim, Vertex, Names>::loadDataIndex(RecordReader& in, int32_t count, LoadAllowance* allowance) {
    if (!in.isOpen()) return 0;
    const std::string context = std::string(Names::kClass) + "::loadDataIndex() - Could not read index data";
    if (!readTableOrLog(in, in.tell(), count, m_psIndices, allowance, context.c_str(), 1)) return 0;
    m_lNumIndices = count;
    return qv2ModelByteCount(count * static_cast<int64_t>(sizeof(int16_t)));
}

template class qv2_vertex_set<qv2_vertex_data_long, qv2_large_vertex, qv2_large_set_names>;
template class qv2_vertex_set<qv2_vertex_data_short, qv2_small_vertex, qv2_small_set_names>;

// ---- the model -------------------------------------------------------------------------------

qv2_model::qv2_model(const char* path) {
    clear();
    loadData(path);
}

qv2_model::~qv2_model() {
    releaseData();
    freeArrays();
}

qv2_model::qv2_model(const qv2_model& other) { *this = other; }

qv2_model& qv2_model::operator=(const qv2_model& other) {
    if (this == &other) return *this;
    m_sFileName = other.m_sFileName;
    m_baseHeader = other.m_baseHeader;
    m_modelHeader = other.m_modelHeader;
    m_vertexOffsets = other.m_vertexOffsets;
    m_dynHeader.assign(other.m_dynHeader, &other.m_modelHeader);
    m_plTexSetIDs = other.m_plTexSetIDs;
    m_plTexIDMapping = other.m_plTexIDMapping;
    m_smallSet = other.m_smallSet;
    m_largeSet = other.m_largeSet;
    m_bLoaded = other.m_bLoaded;
    m_bFirstRender = other.m_bFirstRender;
    m_bDrawFailed = other.m_bDrawFailed;
    m_pcBoneMat = other.m_pcBoneMat;
    // The binding is copied as it is; the holder does not learn of the copy.
    m_bAnimLoaded = other.m_bAnimLoaded;
    m_pcAnimMat = other.m_pcAnimMat;
    m_pcAnimSet = other.m_pcAnimSet;
    m_lNumAnimMat = other.m_lNumAnimMat;
    m_lStartFrame = other.m_lStartFrame;
    m_lNumFrames = other.m_lNumFrames;
    m_lCurFrame = other.m_lCurFrame;
    if (computeInverseMatrices() == 0) {
        m_pcInvMat.clear();
        logMessage(1, "qv2_model::operator=() - ERROR: Couldn't compute inverse matrices");
    }
    return *this;
}

void qv2_model::clear() {
    m_plTexSetIDs.clear();
    m_plTexIDMapping.clear();
    m_dynHeader.clear();
    m_smallSet.clear();
    m_largeSet.clear();
    m_bAnimLoaded = 0;
    m_pcAnimMat = nullptr;
    m_pcInvMat.clear();
    m_pcBoneMat.clear();
    m_pcAnimSet = nullptr;
    m_lNumAnimMat = 0;
    m_lStartFrame = 0;
    m_lNumFrames = -1;
    m_lCurFrame = 0;
    m_sFileName.clear();
    m_bLoaded = 0;
    m_bFirstRender = 1;
    m_bDrawFailed = 0;
}

void qv2_model::freeArrays() {
    m_plTexSetIDs = {};
    m_plTexIDMapping = {};
    m_dynHeader.release();
    m_smallSet.releaseData();
    m_largeSet.releaseData();
    m_pcBoneMat = {};
    m_pcInvMat = {};
}

void qv2_model::releaseData() {
    if (!m_bLoaded) return;
    freeArrays();
    detachFromHolder();
    clear();
}

int32_t qv2_model::computeInverseMatrices() {
    if (!m_bLoaded) return 0;
    const int32_t joints = m_modelHeader.numMatSet1;
    m_pcInvMat.assign(m_dynHeader.matSet1.begin(), m_dynHeader.matSet1.begin() + joints);
    for (Matrix4& inverse : m_pcInvMat) {
        inverse.invert();
        if (testUse1st0) {
            // Keeps only the translation and the last row.
            for (int i : {0, 5, 10}) inverse.m[i] = 1.0f;
            for (int i : {1, 2, 4, 6, 8, 9}) inverse.m[i] = 0.0f;
        }
    }
    return joints;
}

int32_t qv2_model::loadData(const char* path) {
    if (!path) return 0;
    logMessage(1, "qv2_model::loadData( ) - Starting load '%s'", path);
    releaseData();
    RecordReader in;
    if (!in.open(path)) {
        logMessage(1, "qv2_model::loadData( ) - ERROR: Couldn't open file '%s' - %s", path, in.lastErrorText());
        return 0;
    }
    return loadFrom(in, path);
}

int32_t qv2_model::loadFrom(RecordReader& in, const char* path) {
    // No allocation the bounds allow should fail; one that does fails the load, not the viewer.
    try {
        return loadRecords(in, path);
    } catch (const std::exception& error) {
        logMessage(1, "qv2_model::loadData( ) - ERROR: Loading '%s' failed: %s", path, error.what());
    }
    freeArrays();
    clear();
    return 0;
}

namespace {

// Where a vertex set's three tables lie and the line each writes when it yields nothing.
struct SetTables {
    int64_t headersAt, vertsAt, indicesAt;
    const char* headersFailure;
    const char* vertsFailure;
    const char* indicesFailure;
};

// One vertex set: its primitives, its vertices and its index list (as long as the last primitive
// names), each adding its bytes to total.
template <class Set>
bool loadVertexSet(RecordReader& in, Set& set, int32_t numPrims, int32_t numVerts, const SetTables& t,
                   LoadAllowance& allowance, int64_t& total) {
    int32_t n = in.seek(t.headersAt) ? set.loadDataHeader(in, numPrims, &allowance) : 0;
    if (n == 0) {
        logMessage(1, "%s", t.headersFailure);
        return false;
    }
    total += n;
    n = in.seek(t.vertsAt) ? set.loadDataVerts(in, numVerts, &allowance) : 0;
    if (n == 0) {
        logMessage(1, "%s", t.vertsFailure);
        return false;
    }
    total += n;
    const int64_t indices = set.indexCount();
    n = in.seek(t.indicesAt) && indices > 0 && indices <= INT32_MAX
            ? set.loadDataIndex(in, static_cast<int32_t>(indices), &allowance)
            : 0;
    if (n == 0) {
        logMessage(1, "%s", t.indicesFailure);
        return false;
    }
    total += n;
    return true;
}

} // namespace

int32_t qv2_model::loadRecords(RecordReader& in, const char* path) {
    releaseData();
    int64_t total = 0;
    LoadAllowance allowance = kQV2ModelAllowance.forFile(in.size());
    if (!loadHeaders(in, total) || !loadTextureTables(in, allowance, total) || !loadSkeleton(in, path, total) ||
        !loadVertexSets(in, allowance, total) || !validate(path)) {
        freeArrays();
        clear();
        return 0;
    }
    m_bLoaded = 1;
    if (computeInverseMatrices() == 0)
        logMessage(1, "qv2_model::loadData( ) - ERROR: Couldn't compute inverse matricies...");
    logMessage(1, "qv2_model::loadData( ) - End load QV2 Model '%s'", path);
    m_sFileName = path;
    return qv2ModelByteCount(total);
}

bool qv2_model::loadHeaders(RecordReader& in, int64_t& total) {
    if (!readRecord(in, m_baseHeader, "qv2_model::loadData() - ERROR: Could not read base model head", total) ||
        !readRecord(in, m_modelHeader, "qv2_model::loadData() - Could not read model head", total))
        return false;
    if (o_debug) dumpModelHeader(m_modelHeader);
    if (!readRecord(in, m_vertexOffsets, "qv2_model::loadData() - Could not read vertex offset head", total))
        return false;
    if (o_debug) dumpQV2VertexOffsets(m_vertexOffsets);
    return true;
}

bool qv2_model::loadTextureTables(RecordReader& in, LoadAllowance& allowance, int64_t& total) {
    const qv4_model_header& h = m_modelHeader;
    const int64_t base = kQV2ModelBase;
    if (!readTableOrLog(in, base + h.offsetTexSetIDs, h.numTexSetIDs, m_plTexSetIDs, &allowance,
                        "qv2_model::loadData() - Could not read tex set IDs", 1))
        return false;
    total += 4 * static_cast<int64_t>(h.numTexSetIDs);
    const int64_t mappings = 2 * static_cast<int64_t>(h.numTexIDMapping);
    if (!readTableOrLog(in, base + h.offsetTexIDMapping, mappings, m_plTexIDMapping, &allowance,
                        "qv2_model::loadData() - Could not read tex ID mapping", 1))
        return false;
    total += 4 * mappings;
    return true;
}

bool qv2_model::loadSkeleton(RecordReader& in, const char* path, int64_t& total) {
    const qv4_model_header& h = m_modelHeader;
    const int32_t dynamic = m_dynHeader.loadData(kQV2ModelBase, &m_modelHeader, in);
    if (dynamic == 0) {
        logMessage(1, "qv2_model::loadData( ) - Could not load model dynamic header");
        return false;
    }
    total += dynamic;
    if (o_debug) m_dynHeader.dump(m_modelHeader);

    // Bones hang on joints; one that names no joint cannot be placed.
    for (int32_t k = 0; k < h.numMatSet2; ++k) {
        if (m_dynHeader.boneJoint(k) >= h.numMatSet1) {
            logMessage(1, "qv2_model::loadData( ) - ERROR: Bone %ld of %ld hangs on joint %d of %ld in '%s'",
                       static_cast<long>(k), static_cast<long>(h.numMatSet2), m_dynHeader.boneJoint(k),
                       static_cast<long>(h.numMatSet1), path);
            return false;
        }
    }
    m_pcBoneMat.resize(static_cast<size_t>(h.numMatSet2));
    for (int32_t k = 0; k < h.numMatSet2; ++k) {
        m_pcBoneMat[static_cast<size_t>(k)] =
            mat4Multiply(m_dynHeader.matSet1[m_dynHeader.boneJoint(k)], m_dynHeader.matSet2[static_cast<size_t>(k)]);
    }
    return true;
}

bool qv2_model::loadVertexSets(RecordReader& in, LoadAllowance& allowance, int64_t& total) {
    const qv4_model_header& h = m_modelHeader;
    const qv2_vertex_offset_header& v = m_vertexOffsets;
    const int64_t base = kQV2ModelBase;
    const SetTables large = {base + h.offsetVertSects, base + v.offsetSet1Verts, base + v.offsetSet1Index,
                             "qv2_model::loadData( ) - Could not load large vertex headers",
                             "qv2_model::loadData( ) - Could not load large vertex headers' Verts",
                             "qv2_model::loadData( ) - Could not load large vertex headers' Indices"};
    if (!loadVertexSet(in, m_largeSet, h.numVertSects, v.numSet1Verts, large, allowance, total)) return false;
    if (h.numAltVertSects == 0) return true;
    const SetTables small = {base + h.offsetAltVertSects, base + v.offsetSet2Verts, base + v.offsetSet2Index,
                             "qv2_model::loadData( ) - Could not load small vertex headers",
                             "qv2_model::loadData( ) - Could not load small vertex headers' Verts",
                             "qv2_model::loadData( ) - Could not load small vertex headers' Indices"};
    return loadVertexSet(in, m_smallSet, h.numAltVertSects, v.numSet2Verts, small, allowance, total);
}

namespace {

// What the draw looks up, each reported once with the first offender.
struct ModelChecks {
    const qv2_model& model;
    const char* path;

    bool fail(const std::string& what) const {
        logMessage(1, "qv2_model::loadData( ) - ERROR: '%s' is damaged: %s", path, what.c_str());
        return false;
    }
    bool inRange(int64_t value, int64_t limit) const { return value >= 0 && value < limit; }

    bool texture(const char* set, long prim, int32_t texID) const {
        const int64_t mappings = model.m_modelHeader.numTexIDMapping;
        if (!inRange(texID, mappings))
            return fail(formatText("%s prim %ld names texture mapping %ld of %ld", set, prim, static_cast<long>(texID),
                                   static_cast<long>(mappings)));
        const int32_t setIndex = model.m_dynHeader.texIDMapping[static_cast<size_t>(texID) * 2];
        if (!inRange(setIndex, model.m_modelHeader.numTexSetIDs))
            return fail(formatText("texture mapping %ld names texture set %ld of %ld", static_cast<long>(texID),
                                   static_cast<long>(setIndex), static_cast<long>(model.m_modelHeader.numTexSetIDs)));
        return true;
    }
    bool range(const char* set, long prim, const qv2_model_prim_data_header& d, int64_t indices) const {
        if (d.startIndex < 0 || d.numIndex < 0 || static_cast<int64_t>(d.startIndex) + d.numIndex > indices)
            return fail(formatText("%s prim %ld draws indices %ld to %ld of %ld", set, prim, static_cast<long>(d.startIndex),
                                   static_cast<long>(d.startIndex) + d.numIndex, static_cast<long>(indices)));
        return true;
    }
    bool index(const char* set, long prim, int16_t value, int32_t verts) const {
        if (!inRange(value, verts))
            return fail(formatText("%s prim %ld names vertex %d of %ld", set, prim, value, static_cast<long>(verts)));
        return true;
    }
    bool matrix(const char* what, long item, int64_t value, int64_t limit, bool identityAllowed) const {
        if ((identityAllowed && value == kQV2NoMatrix) || inRange(value, limit)) return true;
        return fail(formatText("%s %ld names matrix %ld of %ld", what, item, static_cast<long>(value), static_cast<long>(limit)));
    }
};

} // namespace

bool qv2_model::validate(const char* path) const {
    const ModelChecks check{*this, path};
    const int32_t joints = m_modelHeader.numMatSet1;
    const int32_t bones = m_modelHeader.numMatSet2;
    for (int32_t j = 0; j < joints; ++j) {
        const uint8_t parent = m_dynHeader.hierarchy[static_cast<size_t>(j)];
        if (parent != kQV4RootJoint && !check.matrix("joint", j, parent, joints, false)) return false;
    }
    for (size_t p = 0; p < m_largeSet.m_pPrims.size(); ++p) {
        const qv2_vertex_data_long& prim = m_largeSet.m_pPrims[p];
        const long n = static_cast<long>(p);
        if (!check.range("large", n, prim.m_dataHeader, m_largeSet.m_lNumIndices) ||
            !check.texture("large", n, prim.m_texHeader.texID))
            return false;
        for (int16_t joint : prim.seqData1)
            if (!check.matrix("large prim palette of", n, joint, joints, false)) return false;
        for (int16_t bone : prim.seqData2)
            if (!check.matrix("large prim palette of", n, bone, bones, false)) return false;
        for (int32_t i = 0; i < prim.m_dataHeader.numIndex; ++i) {
            const int16_t vertex = m_largeSet.m_psIndices[static_cast<size_t>(prim.m_dataHeader.startIndex + i)];
            if (!check.index("large", n, vertex, m_largeSet.m_lNumVerts)) return false;
        }
    }
    for (size_t p = 0; p < m_smallSet.m_pPrims.size(); ++p) {
        const qv2_vertex_data_short& prim = m_smallSet.m_pPrims[p];
        const long n = static_cast<long>(p);
        if (!check.range("small", n, prim.m_dataHeader, m_smallSet.m_lNumIndices) ||
            !check.texture("small", n, prim.m_texHeader.texID))
            return false;
        for (int32_t i = 0; i < prim.m_dataHeader.numIndex; ++i) {
            const int16_t vertex = m_smallSet.m_psIndices[static_cast<size_t>(prim.m_dataHeader.startIndex + i)];
            if (!check.index("small", n, vertex, m_smallSet.m_lNumVerts)) return false;
            const qv2_small_vertex& sv = m_smallSet.m_pVerts[static_cast<size_t>(vertex)];
            if (!check.matrix("small vertex", vertex, sv.matIndex[0], joints, true)) return false;
            for (int k = 1; k < 4; ++k)
                if (!check.matrix("small vertex", vertex, sv.matIndex[k], bones, true)) return false;
        }
    }
    return true;
}

int32_t testLoadQV2_Model(const char* path) {
    if (!path) return 0;
    RecordReader in;
    if (!in.open(path)) {
        logMessage(1, "testLoadQV2_Model( ) - ERROR: Couldn't open file '%s' - %s", path, in.lastErrorText());
        return 0;
    }
    qv2_model_base_header base{};
    if (checkedRead(&base, sizeof base, in, "testLoadQV2_Model() - Could not read base model head", 1) < 0) return 0;
    // The edition-4 reader takes its base from the position it starts at: 64, behind the header.
    qv4_model model;
    const int32_t count = model.loadDataAux(in);
    if (count != 0) logMessage(1, "testLoadQV2_Model( ) - SUCCESS, I think...");
    else logMessage(1, "testLoadQV2_Model( ) - ERROR: Couldn't load the QV2 Model w/ the QV4 loader");
    return count;
}

void qv2_vertex_data_long::dump() const {
    dumpQV2VertexPrimLong(m_sizeHeader, m_seqHeader, m_dataHeader, seqData1, seqData2, m_texHeader, m_endMarker);
}

void qv2_vertex_data_short::dump() const { dumpQV2VertexPrimShort(m_sizeHeader, m_dataHeader, m_texHeader, m_endMarker); }
