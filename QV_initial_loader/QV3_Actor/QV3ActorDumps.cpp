#include "QV_initial_loader/QV3_Actor/QV3ActorDumps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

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
    std::FILE* out = std::fopen(path, "w+");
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
    return std::fclose(out) == 0;
}

bool dumpVec4Array(const char* path, const Vector4* vectors, int32_t count) {
    std::FILE* out = std::fopen(path, "w+");
    if (!out) return false;
    for (int32_t i = 0; vectors && i < count; ++i)
        std::fprintf(out, "%d: ( %.5f\t%.5f\t%.5f\t%.5f)\n", i, vectors[i].x, vectors[i].y, vectors[i].z, vectors[i].w);
    return std::fclose(out) == 0;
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
    const int32_t* first = &h.modelDataMarker;
    static const char* const kFirst[] = {"h->modelDataMarker", "h->always3_1", "h->offsetMatSet1", "h->numMatSet1",
                                         "h->offsetMatSeq1", "h->numMatSet2", "h->offsetMatSeq2", "h->offsetMatSet2",
                                         "h->numVertexArrays", "h->offsetVertHead", "h->numAltVertArrays",
                                         "h->offsetAltVertHead", "h->numTex", "h->offsetTexIndex", "h->totalModelTex",
                                         "h->offsetTexSeq"};
    for (int i = 0; i < 16; ++i) dumpLong(kFirst[i], first[i]);
    dumpLongArray("h->qa4", h.qa4, 2);
    const int32_t* second = &h.offsetQ5;
    static const char* const kSecond[] = {"h->offsetQ5", "h->q6", "h->offsetQ7", "h->q8", "h->offsetQ9",
                                          "h->offsetQ10", "h->offsetQ11", "h->always1_1"};
    for (int i = 0; i < 8; ++i) dumpLong(kSecond[i], second[i]);
    dumpLongArray("h->fa2", h.fa2, 6);
}

void dumpModelVertexHeader(const model_vertex_header& h) {
    logMessage(1, "\n]==---==[ M O D E L   V E R T E X   H E A D E R (size: %d)]==---==[", static_cast<int>(sizeof h));
    static const char* const kNames[] = {"h->vertSegmentSize", "h->f1", "h->vertHeaderSize", "h->q1", "h->numIndex",
                                         "h->numAltSeq", "h->altOffsetSeq1", "h->numSeq1", "h->offsetSeq1",
                                         "h->numSeq2", "h->offsetSeq2", "h->q2", "h->q3", "h->always1_1",
                                         "h->offsetTexIndex", "h->offsetVertConst", "h->altHeaderSize", "h->numVerts",
                                         "h->vertSectionSize", "h->altNumIndex", "h->numFloatSets", "h->always1_2"};
    const int32_t* values = &h.vertSegmentSize;
    for (int i = 0; i < 22; ++i) dumpLong(kNames[i], values[i]);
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
