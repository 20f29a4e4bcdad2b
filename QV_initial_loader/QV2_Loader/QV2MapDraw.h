#pragma once
// The draw of an edition-2 map as a walk over its primitives and ranges: which ranges draw, with
// which texture key, from which running index offset, and the lines a first draw writes. The GL
// calls go through the policy it is given, so the renderer and the fuzz target run the same walk
// (the renderer with GL, the target with a policy that checks every draw against the arrays).
#include <GL/gl.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Log/FormatText.h"
#include "Kestrun/RecordReader/RepeatedLines.h"
#include "QV_initial_loader/QV2_Loader/QV2Log.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/QV2_Loader/QV2PrimitiveKind.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

namespace qv2draw {

// The first-draw lines of one primitive, counted.
struct FirstDrawLines {
    RepeatedLines lines{kQV2FirstDrawLines};

    [[gnu::format(printf, 2, 3)]] void line(const char* format, ...) {
        if (!lines.allow()) return;
        va_list args;
        va_start(args, format);
        logMessageList(1, format, args);
        va_end(args);
    }
    void close(const char* who) const {
        if (lines.held() == 0) return;  // the prefix is formatted only for a line that is written
        logRepeatedLinesClosing(lines, formatText("%s::RenderPrimitive( )", who).c_str(), "this primitive's first draw", 1);
    }
};

// The texture of a range's material, bound on unit 0; false when the material lies outside the
// table (the range is then not drawn). id receives the material's texture key.
template <class Range, class Gl>
bool bindRangeTexture(const QV2_MapPrimitive<Range>& prim, int32_t texNum, const qv2_map_unknown_data* materials,
                      int32_t materialCount, long rangeNumber, uint16_t* id, FirstDrawLines& lines, Gl& gl) {
    gl.enable(GL_TEXTURE_2D);
    const char* who = qv2PrimitiveKindName<Range>();
    if (!materials || texNum < 0 || texNum >= materialCount) {
        if (prim.m_bFirstRender)
            lines.line("%s::RenderPrimitive( ) - ERROR: Material %ld of range %ld lies outside the material table of %ld - not drawn",
                       who, static_cast<long>(texNum), rangeNumber, static_cast<long>(materialCount));
        *id = 0;
        gl.bindTexture(0);
        return false;
    }
    *id = materials[texNum].id;
    char key[32];
    std::snprintf(key, sizeof key, "%15ld", static_cast<long>(*id));
    if constexpr (std::is_same_v<Range, qv2_map_prim_variable_range>) {
        if (o_debug && prim.m_bFirstRender) logMessage(1, "Here 1 - texName: %s", key);
    }
    const GLuint texture = gl.texture(key);
    if (o_debug && !gl.resident(texture))
        logMessage(1, "%s::RenderPrimitive( ) - TERMINAL ERROR\n#############################\n  TexID %ld is not resident!!!\n##############################",
                   who, static_cast<long>(texture));
    if constexpr (std::is_same_v<Range, qv2_map_prim_static_ranges>) {
        gl.enable(GL_BLEND);
        if (prim.m_bFirstRender && o_debug)
            logMessage(1, "RIGHT AFTER GET TEX -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-==-=-=-=-=-");
    }
    gl.bindTexture(texture);
    return true;
}

// Vertex and texture-coordinate pointers of a range's vertex set; only drawable ranges get here,
// so the set and its stride are known good.
template <class Range, class Gl>
void setRangeArrays(const QV2_MapPrimitive<Range>& prim, int32_t vertexSet, Gl& gl) {
    const int32_t stride = prim.m_vertexSizes.pVertexSizes[vertexSet].sizeVertex;
    int32_t count = 0;
    const uint8_t* base = prim.vertsOfStride(stride, &count)->data();
    gl.arrays(base, stride, count);
}

template <class Gl>
void enableArrays(Gl& gl) {
    gl.enableClientState(GL_VERTEX_ARRAY);
    gl.clientActiveTexture0();
    gl.enableClientState(GL_TEXTURE_COORD_ARRAY);
}

template <class Gl>
void closePrimitive(Gl& gl) {
    gl.disableClientState(GL_VERTEX_ARRAY);
    gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.disable(GL_BLEND);
    gl.disable(GL_ALPHA_TEST);
}

template <class Gl>
void drawStatic(QV2_MapPrimitiveStatic& prim, const qv2_map_unknown_data* materials, int32_t materialCount, Gl& gl) {
    if (!qv2GroupDrawn(prim.m_lGroup)) return;
    enableArrays(gl);
    if (prim.m_bFirstRender && o_debug) logMessage(1, "Point ");
    FirstDrawLines lines;
    int64_t r = 0;
    const long ranges = static_cast<long>(prim.m_pTexRanges.size());
    for (long i = 0; i < ranges; ++i) {
        const qv2_map_prim_static_ranges& range = prim.m_pTexRanges[i];
        uint16_t id = 0;
        const bool material = bindRangeTexture(prim, range.texNum, materials, materialCount, i + 1, &id, lines, gl);
        if (range.primType < 3) {
            if (o_debug && prim.m_bFirstRender)
                QV2_LOG_ERROR("QV2_MapPrimitiveStatic::RenderPrimitive( ) - ERROR: Cannot render primitive:  Invalid Primitive type: %d\n\tSkipping...",
                              range.primType);
            // The draw ends here in every frame; its line belongs to the first.
            lines.close("QV2_MapPrimitiveStatic");
            prim.m_bFirstRender = false;
            return;
        }
        // A range outside the primitive's data was reported at its load and draws nothing.
        const bool inData = prim.m_drawable[i] != 0;
        const bool drawn = material && id != 0 && inData;
        if (drawn) setRangeArrays(prim, range.vertexSet, gl);
        const bool badTex = material && id == 0 && prim.m_bFirstRender;
        auto reportBadTex = [&] {
            lines.line("QV2_MapPrimitiveStatic::RenderPrimitive - ERROR: BAD TEX: Range: %ld of %ld   Prim: Static   Type: %ld   Q2: %ld   VertSet: %ld ",
                       i + 1, ranges, static_cast<long>(range.primType), static_cast<long>(range.q2),
                       static_cast<long>(range.vertexSet));
        };
        if (range.primType == 3) {
            if (drawn) gl.draw(GL_TRIANGLES, prim.m_plIndices, r, 3 * static_cast<int64_t>(range.numPrims));
            else if (badTex) reportBadTex();
        } else if (inData) {
            // Every strip is drawn or reported on its own, and checked; in the data, their count
            // is bounded by the indices.
            for (int32_t k = 0; k < range.numPrims; ++k) {
                const int64_t first = r + static_cast<int64_t>(k) * range.primType;
                if (drawn) gl.draw(GL_TRIANGLE_STRIP, prim.m_plIndices, first, range.primType);
                else if (badTex) reportBadTex();
                gl.checkError(2471, "scenePrimitive::draw - After draw command");
            }
        } else if (range.numPrims > 0) {
            gl.checkError(2471, "scenePrimitive::draw - After draw command");
        }
        r += qv2StaticRangeIndices(range);
        gl.disable(GL_TEXTURE_2D);
    }
    closePrimitive(gl);
    lines.close("QV2_MapPrimitiveStatic");
    prim.m_bFirstRender = false;
}

template <class Gl>
void drawVar(QV2_MapPrimitiveVar& prim, const qv2_map_unknown_data* materials, int32_t materialCount, Gl& gl) {
    enableArrays(gl);
    if (!qv2GroupDrawn(prim.m_lGroup)) return;
    FirstDrawLines lines;
    int64_t r = 0;
    size_t unit = 0;
    const long ranges = static_cast<long>(prim.m_pTexRanges.size());
    for (long i = 0; i < ranges; ++i) {
        const qv2_map_prim_variable_range& range = prim.m_pTexRanges[i];
        uint16_t id = 0;
        const bool material = bindRangeTexture(prim, range.texNum, materials, materialCount, i + 1, &id, lines, gl);
        bool arraysSet = false;
        const long tris = static_cast<long>(range.pTriRanges.size());
        for (long t = 0; t < tris; ++t) {
            const qv2_map_tri_ranges& tri = range.pTriRanges[t];
            if (tri.q1_mtr != 0) {
                gl.enable(GL_BLEND);
                gl.blendFunc(GL_SRC_ALPHA, GL_DST_COLOR);
            }
            if (tri.primType != 1 && tri.primType != 3) {
                // The draw ends here in every frame; its line belongs to the first.
                if (prim.m_bFirstRender)
                    QV2_LOG_ERROR("QV2_MapPrimitiveVar::RenderPrimitive( ) - ERROR: Unexpected prim type: %d ", tri.primType);
                lines.close("QV2_MapPrimitiveVar");
                prim.m_bFirstRender = false;
                return;
            }
            const bool drawn = material && id != 0 && unit < prim.m_drawable.size() && prim.m_drawable[unit];
            if (drawn && !arraysSet) {
                setRangeArrays(prim, range.vertexSet, gl);
                arraysSet = true;
            }
            // A list's count is of indices, as a strip's is: the draw and the advance agree.
            if (drawn)
                gl.draw(tri.primType == 1 ? GL_TRIANGLE_STRIP : GL_TRIANGLES, prim.m_plIndices, r, tri.numIndicies);
            else if (material && id == 0 && prim.m_bFirstRender && tri.primType == 1)
                lines.line("RENDER BADTEX: Range: %ld  of %ld  Prim: Variable  Type: %ld  Q1: %ld", t + 1, tris,
                           static_cast<long>(tri.primType), static_cast<long>(tri.q1_mtr));
            else if (material && id == 0 && prim.m_bFirstRender)
                lines.line("QV2_MapPrimitiveVar::RenderPrimitive( ) - ERROR: BADTEX: Range: %ld  of %ld  Prim: Variable  Type: %ld  Q1: %ld",
                           t + 1, tris, static_cast<long>(tri.primType), static_cast<long>(tri.q1_mtr));
            r += tri.numIndicies;
            ++unit;
            gl.disable(GL_BLEND);
        }
        gl.disable(GL_TEXTURE_2D);
        gl.checkError(2533, "scenePrimitive::draw - After draw command");
    }
    closePrimitive(gl);
    lines.close("QV2_MapPrimitiveVar");
    prim.m_bFirstRender = false;
}

template <class Gl>
void drawMap(QV2_MapLoader& map, Gl& gl) {
    const bool debug = o_debug;
    if (!map.m_bFirstRender) o_debug = false;
    const bool trace = map.m_bFirstRender && o_debug;
    if (trace) {
        logMessage(1, "+++++++++++++++++++++++++++++++++++++++++++ RENDER START +++++++++++++++++++++++++++++++++++++");
        logMessage(1, "QV2_MapLoader::RenderMap() - Values and count of arrays:\n\tStatic: #%ld\tVal: %ld\n\tVar   : #%ld\tVal: %ld",
                   static_cast<long>(map.m_lNumStaticPrims), reinterpret_cast<long>(map.m_pStaticPrims.data()),
                   static_cast<long>(map.m_lNumVarPrims), reinterpret_cast<long>(map.m_pVarPrims.data()));
    }
    const int32_t materials = static_cast<int32_t>(map.m_pUnknownData.size());
    const qv2_map_unknown_data* table = map.m_pUnknownData.empty() ? nullptr : map.m_pUnknownData.data();
    gl.enable(GL_TEXTURE_2D);
    for (size_t i = 0; i < map.m_pVarPrims.size(); ++i) {
        QV2_MapPrimitiveVar& prim = map.m_pVarPrims[i];
        if (trace)
            logMessage(1, "QV2_MapLoader::RenderMap() - Var Prim #%d\n\t#Verts: %ld  Verts: %ld\n\t#SimpVerts: %ld  SimpVerts: %ld\n\tIndicies: %ld\n\t",
                       static_cast<int>(i), static_cast<long>(prim.m_lNumVerts32), reinterpret_cast<long>(prim.m_pVerts32.data()),
                       static_cast<long>(prim.m_lNumVerts20), reinterpret_cast<long>(prim.m_pVerts20.data()),
                       reinterpret_cast<long>(prim.m_plIndices.data()));
        drawVar(prim, table, materials, gl);
        gl.disable(GL_ALPHA_TEST);
        gl.disable(GL_BLEND);
    }
    for (size_t i = 0; i < map.m_pStaticPrims.size(); ++i) {
        QV2_MapPrimitiveStatic& prim = map.m_pStaticPrims[i];
        if (trace)
            logMessage(1, "QV2_MapLoader::RenderMap() - Static Prim #%d of %ld\n\tVerts: %ld\n\tIndicies: %ld\n\tTexVal? %ld",
                       static_cast<int>(i), static_cast<long>(map.m_lNumStaticPrims), reinterpret_cast<long>(prim.m_pVerts32.data()),
                       reinterpret_cast<long>(prim.m_plIndices.data()), reinterpret_cast<long>(prim.m_pTexRanges.data()));
        drawStatic(prim, table, materials, gl);
        gl.disable(GL_ALPHA_TEST);
    }
    gl.flush();
    if (trace)
        logMessage(1, "+++++++++++++++++++++++++++++++++++++++++++ RENDER COMPLETE +++++++++++++++++++++++++++++++++++++");
    gl.disable(GL_TEXTURE_2D);
    o_debug = debug;
    map.m_bFirstRender = false;
}

// The walk without GL: every draw is checked against the primitive's indices and the vertex
// array set for it, and a draw outside them ends the program (the fuzz target's finding). Every
// byte of a vertex array set (count x stride, as GL may read them) is read once, so the address
// sanitizer sees arrays that are short or whose bytes are gone. No texture is looked up: every key
// draws untextured.
struct CheckedDraws {
    int32_t vertices = -1;   // of the arrays set last; -1 before any
    int64_t drawnIndices = 0;
    std::set<std::pair<const uint8_t*, int64_t>> readArrays;
    volatile uint8_t readSum = 0;   // what the reads gave, so that they are made

    void enable(GLenum) {}
    void disable(GLenum) {}
    void blendFunc(GLenum, GLenum) {}
    void enableClientState(GLenum) {}
    void disableClientState(GLenum) {}
    void clientActiveTexture0() {}
    void flush() {}
    void checkError(int, const char*) {}
    GLuint texture(const char*) { return 0; }
    bool resident(GLuint) { return true; }
    void bindTexture(GLuint) {}
    void arrays(const uint8_t* base, int32_t stride, int32_t count) {
        vertices = count;
        const int64_t bytes = static_cast<int64_t>(count) * stride;
        if (bytes <= 0 || !readArrays.insert({base, bytes}).second) return;
        if (!base) std::abort();
        uint8_t sum = 0;
        for (int64_t i = 0; i < bytes; ++i) sum = static_cast<uint8_t>(sum + base[i]);
        readSum = sum;
    }
    void draw(GLenum, const QV2MapIndices& indices, int64_t first, int64_t count) {
        if (vertices < 0 || first < 0 || count < 0 || first + count > static_cast<int64_t>(indices.size())) std::abort();
        for (int64_t i = first; i < first + count; ++i)
            if (indices[static_cast<size_t>(i)] >= static_cast<uint32_t>(vertices)) std::abort();
        drawnIndices += count;
    }
};

} // namespace qv2draw
