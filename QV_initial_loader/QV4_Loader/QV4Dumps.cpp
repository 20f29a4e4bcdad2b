#include "QV_initial_loader/QV4_Loader/QV4Dumps.h"

#include <cstring>

#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Tga/Tga.h"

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

void dumpPrimHeader(const qv4_prim_header& h) {
    logMessage(1, " >=----=<[ QV4   V E R T   H E A D E R  (size %ld) ]>=----=<", 144L);
    dumpLong("h->vertexSectSize", h.vertexSectSize);
    dumpLong("h->f1_vp", h.f1_vp);
    dumpLong("h->headerSize", h.headerSize);
    dumpLong("h->q1_vp_modelPartNum", h.q1_vp_modelPartNum);
    dumpLong("h->q2_vp_modelPartSelect", h.q2_vp_modelPartSelect);
    dumpLong("h->q3_vp_count", h.q3_vp_count);
    dumpLong("h->q4_vp_offset_q3", h.q4_vp_offset_q3);
    dumpLong("h->numSeq1Data", h.numSeq1Data);
    dumpLong("h->offsetSeq1Data", h.offsetSeq1Data);
    dumpLong("h->numSeq2Data", h.numSeq2Data);
    dumpLong("h->offsetSeq2Data", h.offsetSeq2Data);
    dumpLong("h->q5_vp_lowPart", h.q5_vp_lowPart);
    dumpLong("h->q6_vp_highPart", h.q6_vp_highPart);
    dumpLong("h->numTexID", h.numTexID);
    dumpLong("h->offsetTexIDs", h.offsetTexIDs);
    dumpLong("h->offsetStaticData", h.offsetStaticData);
    dumpLong("h->numStaticData", h.numStaticData);
    dumpLong("h->f2_vp", h.f2_vp);
    dumpFloat("h->q7_vp", h.q7_vp);
    dumpFloat("h->q8_vp", h.q8_vp);
    dumpLong("h->f3_vp", h.f3_vp);
    dumpLong("h->f4_vp", h.f4_vp);
    dumpLong("h->f5_vp", h.f5_vp);
    dumpLong("h->f6_vp", h.f6_vp);
    dumpFloat4("h->q9_vp", h.q9_vp);
    dumpFloat4("h->q10_vp", h.q10_vp);
    dumpFloat4("h->q11_vp", h.q11_vp);
}

void dumpVertexSection(const qv4_prim_header& h, const std::vector<int16_t>& seqData1,
                       const std::vector<int16_t>& seqData2, const std::vector<int16_t>& texIDs) {
    logMessage(1, " >==--+--==<[ QV4   V E R T E X   S E C T I O N  (size %ld) ]>==--+--==<", 164L);
    dumpPrimHeader(h);
    dumpShortArray("h->seqData1", seqData1.data(), static_cast<long>(seqData1.size()));
    dumpShortArray("h->seqData2", seqData2.data(), static_cast<long>(seqData2.size()));
    dumpShortArray("h->texIDs", texIDs.data(), static_cast<long>(texIDs.size()));
}

void dumpVertexTypeHeader(const qv4_vertex_type_header& h) {
    dumpLongArray("h->staticData", h.staticData, 4);
    dumpLong("h->numVertSet", h.numVertSet);
    dumpLong("h->f1_vd", h.f1_vd);
    dumpLong("h->q2_vd", h.q2_vd);
}

void dumpVertDataHeader(const qv4_vert_data_header& h) {
    logMessage(1, "  =--=[ QV4 VERT DATA HEAD(size %ld) ]=--=", 92L);
    dumpLongArray("h->fa2_vd", h.fa2_vd, 16);
    dumpLong("h->numIndex", h.numIndex);
    dumpLong("h->numVertex", h.numVertex);
    dumpLong("h->vertexSize", h.vertexSize);
    dumpLong("h->q3_vd", h.q3_vd);
    dumpLong("h->offsetIndexData", h.offsetIndexData);
    dumpLong("h->offsetVertData", h.offsetVertData);
    dumpLong("h->offsetSeqOrder", h.offsetSeqOrder);
}

void dumpVertexData(const qv4_vert_data_header& h, int32_t numSeqReorder, const std::vector<int32_t>& seqReorder) {
    logMessage(1, " >=----=<[ QV4   V E R T   D A T A  (size %ld) ]>=----=<", 113L);
    dumpVertDataHeader(h);
    dumpLong("h->m_lNumSeqReorder", numSeqReorder);
    dumpLongArray("h->seqReorder", seqReorder.data(), static_cast<long>(seqReorder.size()));
}

void dumpTexHeader(const qv4_tex_header& h) {
    logMessage(1, " ]>==---==<[ QV4 Model Tex Header (size %ld) ]>==---==<[", 16L);
    dumpShort("h->numT1", h.numT1);
    dumpShort("h->numT2", h.numT2);
    dumpLong("h->f1_th", h.f1_th);
    dumpLong("h->f2_th", h.f2_th);
    dumpLong("h->f3_th", h.f3_th);
}

void dumpTexType1(const qv4_tex_type1& h) {
    logMessage(1, " ]>==---==<[ QV4 Model Tex Type 1 (size %ld) ]>==---==<[", 16L);
    dumpLong("h->xRes", h.xRes);
    dumpLong("h->yRes", h.yRes);
    dumpShort("h->flag1", h.flag1);
    dumpShort("h->flag2", h.flag2);
    dumpLong("h->f1_tt1", h.f1_tt1);
}

void dumpTexType2(const qv4_tex_type2& h) {
    logMessage(1, " ]>==---==<[ QV4 Model Tex Type 2 (size %ld) ]>==---==<[", 16L);
    dumpLong("h->marker", h.marker);
    dumpLong("h->numTex", h.numTex);
    dumpLong("h->f1_tt2", h.f1_tt2);
    dumpLong("h->offsetType3", h.offsetType3);
}

void dumpTexType3(const qv4_tex_type3& h) {
    logMessage(1, " ]>==---==<[ QV4 Model Tex Type 3 (size %ld) ]>==---==<[", 112L);
    int32_t w[28];
    std::memcpy(w, &h, sizeof w);
    static const char* const kNames[] = {
        "h->f1_tt3",      "h->f2_tt3",      "h->f3_tt3",      "h->f4_tt3",      "h->f5_tt3",      "h->f6_tt3",
        "h->f7_tt3",      "h->f8_tt3",      "h->xRes",        "h->yRes",        "h->texFormat",   "h->mipMapCount",
        "h->texDataSize", "h->mipMap1Size", "h->mipMap2Size", "h->mipMap3Size", "h->mipMap4Size", "h->mipMap5Size",
        "h->mipMap6Size", "h->numOffsets",  "h->offsetTexData", "h->mipMap1Off", "h->mipMap2Off", "h->mipMap3Off",
        "h->mipMap4Off",  "h->mipMap5Off",  "h->mipMap6Off",  "h->q1_tt3"};
    static_assert(sizeof kNames / sizeof kNames[0] == 28, "one name per long");
    for (int i = 0; i < 28; ++i) {
        dumpLong(kNames[i], w[i]);
        if (i == 10) logMessage(1, "Format Check: %4.4s\t0x%08x", QV4FourChars(h.texFormat).text, h.texFormat);
    }
}

int saveTexture(const qv4_tex_type3& t3, uint8_t* pixels, const char* path) {
    const int64_t area = static_cast<int64_t>(t3.xRes) * t3.yRes;
    const int64_t components = area > 0 ? t3.texDataSize / area : 0;
    logMessage(1, "saveTexture:\n----------------------------------------------------------------------------"
               "\tTexData: W:%d H:%d  bytes:%ld  pixelDepth:%ld  components:%ld",
               static_cast<int16_t>(t3.xRes), static_cast<int16_t>(t3.yRes), static_cast<long>(area * components),
               static_cast<long>(8 * components), static_cast<long>(components));
    // The file holds what its 16-bit sides and a pixel of 1 to 4 bytes describe, and the pixels
    // must hold all of it.
    if (t3.xRes < 1 || t3.xRes > 32767 || t3.yRes < 1 || t3.yRes > 32767 || components < 1 || components > 4)
        return 0;
    tgaImage image = tgaDumpImage(pixels, static_cast<int16_t>(t3.xRes), static_cast<int16_t>(t3.yRes),
                                  static_cast<int>(components));
    return tgaSave(path, &image, 0, 0);
}
