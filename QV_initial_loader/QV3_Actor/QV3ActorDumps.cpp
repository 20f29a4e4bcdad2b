#include "QV_initial_loader/QV3_Actor/QV3ActorDumps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Kestrun/Diagnostics/DumpFile.h"
#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"

namespace {
float floatAt(const uint8_t* p, int at) {
    float f;
    std::memcpy(&f, p + at, sizeof f);
    return f;
}
} // namespace

bool dumpModelVertices(const char* path, const void* vertices, int32_t vertexSize, int32_t count) {
    int error = 0;
    std::FILE* out = openDumpFile(path, &error);
    if (!out) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(vertices);
    for (int32_t i = 0; bytes && i < count && (vertexSize == 48 || vertexSize == 32); ++i) {
        const uint8_t* v = bytes + static_cast<int64_t>(i) * vertexSize;
        if (vertexSize == 48) {
            const float w1 = floatAt(v, 12), w2 = floatAt(v, 16), w3 = floatAt(v, 20);
            std::fprintf(out,
                         "%d: r0w: %.3f\t( %.3f\t%.3f\t%.3f\t) ( %.3f\t%.3f\t%.3f\t) [ %d  %d  %d  %d ] ( %.3f\t%.3f\t%.3f "
                         ") ( %.3f\t%.3f )\n",
                         i, 1.0 - (w1 + w2 + w3), floatAt(v, 0), floatAt(v, 4), floatAt(v, 8), w1, w2, w3, v[24], v[25],
                         v[26], v[27], floatAt(v, 28), floatAt(v, 32), floatAt(v, 36), floatAt(v, 40), floatAt(v, 44));
        } else {
            std::fprintf(out, "%4d: ( %.3f\t%.3f\t%.3f )\t( %.3f\t%.3f\t%.3f )\t( %.3f\t%.3f )\n",
                         static_cast<int>(static_cast<int64_t>(i) * 32), floatAt(v, 0),
                         floatAt(v, 4), floatAt(v, 8), floatAt(v, 12), floatAt(v, 16), floatAt(v, 20), floatAt(v, 24),
                         floatAt(v, 28));
        }
    }
    return closeDumpFile(out, path, 1, "dumpModelVertices( )");
}

bool dumpVec4Array(const char* path, const Vector4* vectors, int32_t count) {
    int error = 0;
    std::FILE* out = openDumpFile(path, &error);
    if (!out) return false;
    for (int32_t i = 0; vectors && i < count; ++i)
        std::fprintf(out, "%d: ( %.5f\t%.5f\t%.5f\t%.5f)\n", i, vectors[i].x, vectors[i].y, vectors[i].z, vectors[i].w);
    return closeDumpFile(out, path, 1, "dumpVec4Array( )");
}

void dumpModelBaseHeader(const model_base_header& h) {
    logMessage(1, "\n]==---==[ M O D E L   B A S E   H E A D E R (size: %d)]==---==[", static_cast<int>(sizeof h));
    dumpLong("h->f1", h.f1);
    dumpLong("h->modelID", h.modelID);
    dumpLong("h->numTex", h.numTex);
    dumpLong("h->texOffset", h.texOffset);
    dumpLong("h->modelBaseSize", h.modelBaseSize);
    dumpLong("h->baseHeaderSize", h.baseHeaderSize);
    dumpLong("h->f2", h.f2);
    dumpLong("h->always1_1", h.always1_1);
    dumpLongArray("h->fa3", h.fa3, 8);
}

void dumpModelDataHeader(const qv3_model_data_header& h) {
    logMessage(1, "\n]==---==[ M O D E L   D A T A   H E A D E R (size: %d)]==---==[", static_cast<int>(sizeof h));
    dumpLong("h->modelDataMarker", h.modelDataMarker);
    dumpLong("h->always3_1", h.always3_1);
    dumpLong("h->offsetMatSet1", h.offsetMatSet1);
    dumpLong("h->numMatSet1", h.numMatSet1);
    dumpLong("h->offsetMatSeq1", h.offsetMatSeq1);
    dumpLong("h->numMatSet2", h.numMatSet2);
    dumpLong("h->offsetMatSeq2", h.offsetMatSeq2);
    dumpLong("h->offsetMatSet2", h.offsetMatSet2);
    dumpLong("h->numVertexArrays", h.numVertexArrays);
    dumpLong("h->offsetVertHead", h.offsetVertHead);
    dumpLong("h->numAltVertArrays", h.numAltVertArrays);
    dumpLong("h->offsetAltVertHead", h.offsetAltVertHead);
    dumpLong("h->numTex", h.numTex);
    dumpLong("h->offsetTexIndex", h.offsetTexIndex);
    dumpLong("h->totalModelTex", h.totalModelTex);
    dumpLong("h->offsetTexSeq", h.offsetTexSeq);
    dumpLongArray("h->qa4", h.qa4, 2);
    dumpLong("h->offsetQ5", h.offsetQ5);
    dumpLong("h->q6", h.q6);
    dumpLong("h->offsetQ7", h.offsetQ7);
    dumpLong("h->q8", h.q8);
    dumpLong("h->offsetQ9", h.offsetQ9);
    dumpLong("h->offsetQ10", h.offsetQ10);
    dumpLong("h->offsetQ11", h.offsetQ11);
    dumpLong("h->always1_1", h.always1_1);
    dumpLongArray("h->fa2", h.fa2, 6);
}

void dumpModelVertexHeader(const model_vertex_header& h) {
    logMessage(1, "\n]==---==[ M O D E L   V E R T E X   H E A D E R (size: %d)]==---==[", static_cast<int>(sizeof h));
    dumpLong("h->vertSegmentSize", h.vertSegmentSize);
    dumpLong("h->f1", h.f1);
    dumpLong("h->vertHeaderSize", h.vertHeaderSize);
    dumpLong("h->q1", h.q1);
    dumpLong("h->numIndex", h.numIndex);
    dumpLong("h->numAltSeq", h.numAltSeq);
    dumpLong("h->altOffsetSeq1", h.altOffsetSeq1);
    dumpLong("h->numSeq1", h.numSeq1);
    dumpLong("h->offsetSeq1", h.offsetSeq1);
    dumpLong("h->numSeq2", h.numSeq2);
    dumpLong("h->offsetSeq2", h.offsetSeq2);
    dumpLong("h->q2", h.q2);
    dumpLong("h->q3", h.q3);
    dumpLong("h->always1_1", h.always1_1);
    dumpLong("h->offsetTexIndex", h.offsetTexIndex);
    dumpLong("h->offsetVertConst", h.offsetVertConst);
    dumpLong("h->altHeaderSize", h.altHeaderSize);
    dumpLong("h->numVerts", h.numVerts);
    dumpLong("h->vertSectionSize", h.vertSectionSize);
    dumpLong("h->altNumIndex", h.altNumIndex);
    dumpLong("h->numFloatSets", h.numFloatSets);
    dumpLong("h->always1_2", h.always1_2);
    dumpLongArray("h->fa3", h.fa3, 2);
    dumpFloatArray("h->floatSet0", h.floatSet0, 4);
    dumpFloatArray("h->floatSet1", h.floatSet1, 4);
    dumpFloatArray("h->floatSet2", h.floatSet2, 4);
    dumpFloatArray("h->floatSet3", h.floatSet3, 4);
}

void dumpModelPrimitive(const model_primitive& p) {
    logMessage(1, "\n]##===##[ M O D E L   P R I M I T I V E (size: %d)]##===##[", 216);
    dumpModelVertexHeader(p.header);
    auto shorts = [](const char* label, const std::vector<int16_t>& values, int64_t count) {
        if (count <= 0) return;
        dumpShortArray(label, values.data(), static_cast<long>(count));
    };
    shorts("h->altSeq1", p.altSeq1, static_cast<int64_t>(p.altSeq1.size()));
    shorts("h->seqData1", p.seqData1, std::min<int64_t>(p.header.numSeq1, static_cast<int64_t>(p.seqData1.size())));
    shorts("h->seqData2", p.seqData2, std::min<int64_t>(p.header.numSeq2, static_cast<int64_t>(p.seqData2.size())));
    dumpShort("h->texNum", p.texNum);
    dumpLong("h->always8372234_1", p.always8372234_1);
    dumpLong("h->always2044_1", p.always2044_1);
    dumpLong("h->always97_1", p.always97_1);
    dumpLong("h->f1", p.f1);
    dumpLong("h->vertSize", p.vertSize);
    dumpLong("h->texModify", p.texModify);
}
