#include "Kestrun/GLProc/glProcTable.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Kestrun/Diagnostics/DebugDraw.h"
#include "Kestrun/Diagnostics/DumpFile.h"
#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorPalette.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorSkin.h"
#include "QV_initial_loader/QV3_Textures/TextureBatch.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"

namespace {

// Set for the first draw of the run only: bone bytes and palette indices are reported then.
bool checkBoneRanges = true;

} // namespace

std::string actorMeshFileName(const std::string& fileName, int32_t modelOffset, int32_t prim) {
    char name[512];
    // The name part ends the path at either separator, so it never names a directory.
    const size_t slash = fileName.rfind('\\');
    const size_t cut = fileName.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? std::string() : fileName.substr(cut + 1);
    if (slash != std::string::npos && last.find(' ') == std::string::npos && last.size() < 400) {
        std::snprintf(name, sizeof name, "qv3_model_%5s_%ld_%d.txt", last.c_str(), static_cast<long>(modelOffset),
                      static_cast<int>(prim));
    } else {
        std::snprintf(name, sizeof name, "qv3_model_%ld_%d.txt", static_cast<long>(modelOffset), static_cast<int>(prim));
    }
    return name;
}

namespace {

void writeMeshFile(const QV3_Actor& actor, const model_primitive& prim, int32_t i, const std::vector<Vector4>& positions) {
    const std::string name = actorMeshFileName(actor.fileName, actor.modelOffset, i);
    int error = 0;
    std::FILE* out = openDumpFile(name.c_str(), &error);
    if (!out) return;
    std::fprintf(out, "num_verts %ld\nnum_index %ld\nvert_size %ld\n", static_cast<long>(prim.numVerts()),
                 static_cast<long>(prim.numIndex()) - 2, static_cast<long>(prim.vertSize));
    std::fprintf(out, "%d %s\n", static_cast<int>(prim.texture) - 1, g_texMgr.GetTextureName(prim.texture));
    for (size_t v = 0; v < positions.size(); ++v) {
        const float* uv = prim.vertSize == 48 ? prim.verts48[v].uv : prim.verts32[v].uv;
        const Vector4& p = positions[v];
        std::fprintf(out, "%3d: ( %.4f\t%.4f\t%.4f\t%.4f )\t( %.4f\t%.4f )\n", static_cast<int>(v), static_cast<double>(p.x),
                     static_cast<double>(p.y), static_cast<double>(p.z), static_cast<double>(p.w), static_cast<double>(uv[0]),
                     static_cast<double>(uv[1]));
    }
    for (int64_t k = 0; k + 2 < prim.numIndex(); ++k) {
        std::fprintf(out, "%3d: ( %4ld %4ld %4ld ) %2ld %2ld\n", static_cast<int>(k), static_cast<long>(prim.indices[k]),
                     static_cast<long>(prim.indices[k + 1]), static_cast<long>(prim.indices[k + 2]),
                     static_cast<long>(prim.texture) - 1, static_cast<long>(prim.texModify));
    }
    closeDumpFile(out, name.c_str(), 1, "QV3_Actor::draw");
}

} // namespace

// The texture's pixels (QV3ActorTexture.cpp) uploaded.
uint32_t QV3_Actor::loadTex(int64_t batchOffset, const char* name, int32_t index, RecordReader& file) {
    qv3_tex_sub_header sub{};
    std::vector<uint8_t> pixels;
    if (!loadTexPixels(batchOffset, index, file, sub, pixels)) return 0;
    // An error still pending is not this upload's: it is reported as every check reports one,
    // and the upload's own error can then be told from it.
    checkGLError(2155, "QV3_Loader", "Before actor texture upload");
    const std::string dump = o_dumpmeshdata ? std::string(name) + ".tga" : std::string();
    return uploadTexture(pixels.data(), sub, [&dump](GLuint) { return dump; });
}

bool QV3_Actor::poseBindPrimitive(int32_t i, std::vector<Matrix4>& palette, std::vector<Vector4>& positions,
                                  bool reportBones) {
    palette.clear();
    positions.clear();
    if (i < 0 || static_cast<size_t>(i) >= primitives.size()) return false;
    const model_primitive& prim = primitives[static_cast<size_t>(i)];
    const int32_t seq1 = paletteSeq1(prim);
    const int32_t seq2 = paletteSeq2(prim);
    palette.assign(static_cast<size_t>(seq1 + seq2), Matrix4());
    bool reported = !reportBones;
    for (int32_t e = 0; e < seq1; ++e) {
        palette[static_cast<size_t>(e)] = actorPaletteEntry(matSet1, prim.seqData1[static_cast<size_t>(e)], reported, i);
    }
    for (int32_t e = 0; e < seq2; ++e) {
        const int32_t k = prim.seqData2[static_cast<size_t>(e)];
        const int64_t at = 2 * static_cast<int64_t>(k) + 1;
        // The joint byte is signed: one past 127 names no joint.
        const int64_t joint =
            k >= 0 && at < static_cast<int64_t>(matSeq2.size()) ? static_cast<int8_t>(matSeq2[static_cast<size_t>(at)]) : -1;
        palette[static_cast<size_t>(seq1 + e)] = mat4Multiply(actorPaletteEntry(matSet1, joint, reported, i), actorPaletteEntry(matSet2, k, reported, i));
    }
    const SkinResult result = skinPrimitive(prim, palette, positions, reportBones);
    if (result == SkinResult::SmallVertsMultiMatrix) {
        reportUnskinnable(prim, i);
        return false;
    }
    return result == SkinResult::Skinned;
}

void reportUnskinnable(const model_primitive& prim, int32_t i) {
    if (prim.drawErrorReported) return;
    prim.drawErrorReported = true;
    logMessage(3, "QV3_Actor::draw - TERMINAL ERROR: Can't render prim #%d - Small size verts have multi-sequence matricies w/o selector data",
               static_cast<int>(i));
}

void QV3_Actor::draw(int32_t part) {
    const int32_t count = static_cast<int32_t>(primitives.size());
    int32_t first = 0;
    int32_t last = count - 1;
    if (part != -1) {
        if (part < 0 || part >= count) return;
        first = last = part;
    }
    std::vector<Matrix4> palette;
    std::vector<Vector4> positions;
    for (int32_t i = first; i <= last; ++i) {
        const model_primitive& prim = primitives[static_cast<size_t>(i)];
        const bool placed = poseBindPrimitive(i, palette, positions, checkBoneRanges);
        if (displayMatrices) {
            for (const Matrix4& entry : palette) drawJointAxes(entry, 6.0f, 0, -1);
        }
        if (!placed) continue;
        if (o_dumpmeshdata) writeMeshFile(*this, prim, i, positions);
        if (!prim.indicesInRange) continue;
        drawSkinnedStrip(prim, positions, i >= dataHeader.numVertexArrays, true, 2188, "QV3_Loader");
    }
    checkBoneRanges = false;
}
