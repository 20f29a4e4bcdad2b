#pragma once
// The dumps of the edition-4 records, each a heading and one level-1 line per field (the readers
// choose when: some whatever o_debug says), and the texture file dump the viewer does not use.
#include <cstdint>
#include <cstring>

#include <vector>

#include "QV_initial_loader/QV4_Loader/QV4ModelHeaderRecords.h"
#include "QV_initial_loader/QV4_Loader/QV4Records.h"

// The four characters of a format word, as the lines print it.
struct QV4FourChars {
    char text[5];
    explicit QV4FourChars(uint32_t v) {
        std::memcpy(text, &v, 4);
        text[4] = '\0';
    }
};

void dumpModelHeader(const qv4_model_header& header);

void dumpPrimHeader(const qv4_prim_header& header);
void dumpVertexSection(const qv4_prim_header& header, const std::vector<int16_t>& seqData1,
                       const std::vector<int16_t>& seqData2, const std::vector<int16_t>& texIDs);
void dumpVertexTypeHeader(const qv4_vertex_type_header& header);
void dumpVertDataHeader(const qv4_vert_data_header& header);
void dumpVertexData(const qv4_vert_data_header& header, int32_t numSeqReorder, const std::vector<int32_t>& seqReorder);

void dumpTexHeader(const qv4_tex_header& header);
void dumpTexType1(const qv4_tex_type1& record);
void dumpTexType2(const qv4_tex_type2& record);
void dumpTexType3(const qv4_tex_type3& record);

// Writes a type 3 image as an uncompressed TGA file; the viewer does not use it.
int saveTexture(const qv4_tex_type3& record, uint8_t* pixels, const char* path);
