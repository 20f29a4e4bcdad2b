// The lines an edition-4 file's load writes without o_debug: the progress lines and the section
// listing of the model file, every primitive's header dump and progress lines, and the texture
// section's dumps and upload lines, all of which the loader writes whatever o_debug says.
#include "tests/load_lines/ExpectedLines.h"
#include "tests/load_lines/LoadLines.h"

namespace qvlines {

namespace {

constexpr uint32_t kModelSection = 0xffff0003u;

std::string sectionLine(const FileBytes& file, int32_t i) {
    const int32_t offset = file.i32(4 + 4 * static_cast<int64_t>(i));
    const uint32_t type = static_cast<uint32_t>(file.i32(offset));
    return format("\tSect %ld\tOff: %ld\tType: 0x%08x\t\ttex detect: [ %d %d ]", static_cast<long>(i),
                  static_cast<long>(offset), type, static_cast<int16_t>(type & 0xFFFF), static_cast<int16_t>(type >> 16));
}

bool isTextureSection(const FileBytes& file, int32_t i) {
    const uint32_t type = static_cast<uint32_t>(file.i32(file.i32(4 + 4 * static_cast<int64_t>(i))));
    const int16_t low = static_cast<int16_t>(type & 0xFFFF), high = static_cast<int16_t>(type >> 16);
    return low == high || low == 0;
}

void dumpPrimHeader(LogLines& out, const FileBytes& file, int64_t p) {
    Dump d(out, file, p);
    d.heading(" >=----=<[ QV4   V E R T   H E A D E R  (size 144) ]>=----=<");
    const char* const longs[] = {"vertexSectSize", "f1_vp", "headerSize", "q1_vp_modelPartNum", "q2_vp_modelPartSelect",
                                 "q3_vp_count", "q4_vp_offset_q3", "numSeq1Data", "offsetSeq1Data", "numSeq2Data",
                                 "offsetSeq2Data", "q5_vp_lowPart", "q6_vp_highPart", "numTexID", "offsetTexIDs",
                                 "offsetStaticData", "numStaticData", "f2_vp"};
    for (int k = 0; k < 18; ++k) d.longField(std::string("h->") + longs[k], 4 * k);
    d.fields({{'F', "h->q7_vp", 72}, {'F', "h->q8_vp", 76}});
    const char* const more[] = {"f3_vp", "f4_vp", "f5_vp", "f6_vp"};
    for (int k = 0; k < 4; ++k) d.longField(std::string("h->") + more[k], 80 + 4 * k);
    d.vec4("h->q9_vp", 96);
    d.vec4("h->q10_vp", 112);
    d.vec4("h->q11_vp", 128);
}

// qv4_vertex_prim::loadData of the primitive at p; its byte count.
int64_t primitive(LogLines& out, const FileBytes& file, int64_t p) {
    out.log(1, "qv4_vertex_prim::loadData - 1");
    dumpPrimHeader(out, file, p);
    const int32_t sectSize = file.i32(p), numSeq1 = file.i32(p + 28), numSeq2 = file.i32(p + 36),
                  numTexIDs = file.i32(p + 52), staticData = file.i32(p + 60);
    out.log(1, "qv4_vertex_prim::loadData - 2");
    out.log(1, "qv4_vertex_prim::loadData - 3");
    out.log(1, "qv4_vertex_prim::loadData - 4");
    out.log(1, "qv4_vertex_prim::loadData - 5");
    out.log(1, "qv4_vertex_prim::loadData - 6");
    const int64_t typeHeader = p + staticData;
    const int32_t sets = file.i32(typeHeader + 16);
    int64_t bytes = 144 + 2 * (static_cast<int64_t>(numSeq1) + numSeq2 + numTexIDs) + 28 + 92 * static_cast<int64_t>(sets);
    for (int32_t i = 0; i < sets; ++i)
        out.log(1, format("Reading %ld vert header of %ld at offset %ld", static_cast<long>(i + 1), static_cast<long>(sets),
                          static_cast<long>(typeHeader + 28 + 92 * i)));
    int64_t position = typeHeader + 28 + 92 * static_cast<int64_t>(sets);
    for (int32_t i = 0; i < sets; ++i) {
        const int64_t h = typeHeader + 28 + 92 * static_cast<int64_t>(i);
        const int32_t numIndex = file.i32(h + 64), numVertex = file.i32(h + 68), vertData = file.i32(h + 84),
                      seqOrder = file.i32(h + 88);
        out.log(1, format("Reading %ld vert data of %ld at offset %ld (cur offset if %ld)", static_cast<long>(i + 1),
                          static_cast<long>(sets), static_cast<long>(h + vertData + 32), static_cast<long>(position)));
        bytes += 64 * static_cast<int64_t>(numVertex) + 2 * static_cast<int64_t>(numIndex);
        const bool last = i + 1 == sets;
        const int64_t n = last ? (p + sectSize - h - seqOrder) / 4 : (file.i32(h + 92 + 88) + 92 - seqOrder) / 4;
        out.log(1, format("CHECK: The size of the seq reorder for %ld of %ld is %ld", static_cast<long>(i + 1),
                          static_cast<long>(sets), static_cast<long>(n)));
        bytes += 4 * n;
        position = h + seqOrder + 4 * n;
        if (last) {
            int64_t kept = 0;
            while (kept < n && file.i32(h + seqOrder + 4 * kept) != -1) ++kept;
            out.log(1, format("CHECK: The size of the actual seq reorder for %ld of %ld is %ld", static_cast<long>(i + 1),
                              static_cast<long>(sets), static_cast<long>(kept)));
        }
    }
    out.log(1, "qv4_vertex_prim::loadData - 8");
    out.log(1, "qv4_vertex_prim::loadData - 9");
    return bytes;
}

void dumpTexType3(LogLines& out, const FileBytes& file, int64_t at) {
    Dump d(out, file, at);
    d.heading(" ]>==---==<[ QV4 Model Tex Type 3 (size 112) ]>==---==<[");
    for (int k = 0; k < 8; ++k) d.longField(format("h->f%d_tt3", k + 1), 4 * k);
    d.fields({{'L', "h->xRes", 32}, {'L', "h->yRes", 36}, {'L', "h->texFormat", 40}});
    const char chars[4] = {static_cast<char>(file.u8(at + 40)), static_cast<char>(file.u8(at + 41)),
                           static_cast<char>(file.u8(at + 42)), static_cast<char>(file.u8(at + 43))};
    out.log(1, format("Format Check: %4.4s\t0x%08x", chars, static_cast<unsigned>(file.i32(at + 40))));
    d.fields({{'L', "h->mipMapCount", 44}, {'L', "h->texDataSize", 48}});
    for (int k = 0; k < 6; ++k) d.longField(format("h->mipMap%dSize", k + 1), 52 + 4 * k);
    d.fields({{'L', "h->numOffsets", 76}, {'L', "h->offsetTexData", 80}});
    for (int k = 0; k < 6; ++k) d.longField(format("h->mipMap%dOff", k + 1), 84 + 4 * k);
    d.longField("h->q1_tt3", 108);
}

void textures(LogLines& out, const FileBytes& file, int64_t s) {
    Dump header(out, file, s);
    header.heading(" ]>==---==<[ QV4 Model Tex Header (size 16) ]>==---==<[");
    header.fields({{'S', "h->numT1", 0}, {'S', "h->numT2", 2}, {'L', "h->f1_th", 4}, {'L', "h->f2_th", 8}, {'L', "h->f3_th", 12}});
    const int16_t numT1 = file.i16(s);
    for (int16_t i = 0; i < numT1; ++i) {
        const int64_t type1 = s + file.i32(s + 16 + 4 * i);
        const int64_t type2 = s + file.i32(s + 16 + 4 * static_cast<int64_t>(numT1) + 4 * i);
        Dump t1(out, file, type1);
        t1.heading(" ]>==---==<[ QV4 Model Tex Type 1 (size 16) ]>==---==<[");
        t1.fields({{'L', "h->xRes", 0}, {'L', "h->yRes", 4}, {'S', "h->flag1", 8}, {'S', "h->flag2", 10}, {'L', "h->f1_tt1", 12}});
        Dump t2(out, file, type2);
        t2.heading(" ]>==---==<[ QV4 Model Tex Type 2 (size 16) ]>==---==<[");
        t2.fields({{'L', "h->marker", 0}, {'L', "h->numTex", 4}, {'L', "h->f1_tt2", 8}, {'L', "h->offsetType3", 12}});
        for (int32_t k = 0; k < file.i32(type2 + 4); ++k) {
            const int64_t type3 = type2 + file.i32(type2 + 12) + 112 * static_cast<int64_t>(k);
            dumpTexType3(out, file, type3);
            // The address of the names' array and the GL name itself are masked.
            out.log(1, format("CHECK TEX: addr of texID = 0   texID = 0 for k = %ld   - Actual texID = 0", static_cast<long>(k)));
            const int32_t texFormat = file.i32(type3 + 40);
            if (texFormat == 0x31545844) out.log(1, "In DXT1");
            else if (texFormat == 0x33545844) out.log(1, "In DXT3");
            else if (texFormat == 21) out.log(1, "In Uncomp");
        }
    }
}

} // namespace

LogLines qv4FileLines(const std::string& path) {
    LogLines out;
    const FileBytes file(path);
    out.log(1, format("qv4_model::loadData( %s ) - Loading file...", path.c_str()));
    out.log(1, "qv4_model::loadData 1");
    const int32_t count = file.i32(0);
    out.log(1, format("--qv4_model-------------------[ Total Offsets: %ld ]--", static_cast<long>(count)));
    for (int32_t i = 0; i < count; ++i) out.log(1, sectionLine(file, i));
    int32_t model = 0;
    for (; model < count; ++model) {
        out.log(1, sectionLine(file, model));
        if (static_cast<uint32_t>(file.i32(file.i32(4 + 4 * model))) == kModelSection) break;
    }
    out.log(1, "qv4_model::loadData 3");
    const int64_t s = file.i32(4 + 4 * static_cast<int64_t>(model));
    const int32_t numVertSects = file.i32(s + 32), offsetVertSects = file.i32(s + 36), offsetAltVertSects = file.i32(s + 44);
    // The header and the skeleton reader's last read (4 bytes at least) count first.
    int64_t bytes = 128 + 4;
    int64_t p = s + offsetVertSects;
    for (int32_t i = 0; i < numVertSects && bytes < offsetAltVertSects; ++i) {
        bytes += primitive(out, file, p);
        p += file.i32(p);
    }
    out.log(1, "qv4_model::loadDataAux - 3");
    int32_t tex = 0;
    for (; tex < count; ++tex) {
        out.log(1, sectionLine(file, tex));
        if (isTextureSection(file, tex)) break;
    }
    if (tex == count) tex = count - 1;
    textures(out, file, file.i32(4 + 4 * static_cast<int64_t>(tex)));
    return out;
}

} // namespace qvlines
