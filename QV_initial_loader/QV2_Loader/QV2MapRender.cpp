#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/GLProc/glProcTable.h"
#include "QV_initial_loader/QV2_Loader/QV2Log.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/QV2_Loader/QV2PrimitiveKind.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"

namespace {

const int32_t primGroupsVarOff[] = {0x301, 0x201, 0x203, 0x101, 0x103, 0x104, 0x2, 0x1};
const int32_t primGroupsVarOn[] = {0x302, 0x202, 0x203, 0x102, 0x103, 0x1};
const int32_t primGroupsStatic[] = {0x203, 0x103, 0x1, 0x0};

template <size_t N>
bool inList(const int32_t (&list)[N], int32_t group) {
    return std::find(list, list + N, group) != list + N;
}

// The texture of a range's material, bound on unit 0; false when the material lies outside
// the table (the range is then not drawn). id receives the material's texture key.
template <class Range>
bool bindRangeTexture(const QV2_MapPrimitive<Range>& prim, int32_t texNum, const qv2_map_unknown_data* materials,
                      int32_t materialCount, long rangeNumber, uint16_t* id) {
    glEnable(GL_TEXTURE_2D);
    const char* who = qv2PrimitiveKindName<Range>();
    if (!materials || texNum < 0 || texNum >= materialCount) {
        if (prim.m_bFirstRender)
            logMessage(1, "%s::RenderPrimitive( ) - ERROR: Material %ld of range %ld lies outside the material table of %ld - not drawn",
                       who, static_cast<long>(texNum), rangeNumber, static_cast<long>(materialCount));
        *id = 0;
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glBindTexture(GL_TEXTURE_2D, 0);
        return false;
    }
    *id = materials[texNum].id;
    char key[32];
    std::snprintf(key, sizeof key, "%15ld", static_cast<long>(*id));
    if constexpr (std::is_same_v<Range, qv2_map_prim_variable_range>) {
        if (o_debug && prim.m_bFirstRender) logMessage(1, "Here 1 - texName: %s", key);
    }
    const GLuint texture = g_qv2TexIndex.GetTex(key, true);
    if (!isResident(texture) && o_debug)
        logMessage(1, "%s::RenderPrimitive( ) - TERMINAL ERROR\n#############################\n  TexID %ld is not resident!!!\n##############################",
                   who, static_cast<long>(texture));
    if constexpr (std::is_same_v<Range, qv2_map_prim_static_ranges>) {
        glEnable(GL_BLEND);
        if (prim.m_bFirstRender && o_debug)
            logMessage(1, "RIGHT AFTER GET TEX -=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-==-=-=-=-=-");
    }
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, texture);
    return true;
}

// Vertex and texture-coordinate pointers of a range's vertex set; only drawable ranges get here,
// so the set and its stride are known good.
template <class Range>
void setRangeArrays(const QV2_MapPrimitive<Range>& prim, int32_t vertexSet) {
    const int32_t stride = prim.m_vertexSizes.pVertexSizes[vertexSet].sizeVertex;
    int32_t count = 0;
    const uint8_t* base = prim.vertsOfStride(stride, &count)->data();
    glVertexPointer(3, GL_FLOAT, stride, base);
    glTexCoordPointer(2, GL_FLOAT, stride, base + stride - 8);
}

void enableArrays() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void closePrimitive() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}

} // namespace

bool qv2GroupDrawn(int32_t group) {
    if (group == 0) return true;
    if (!(drawVarPrims ? inList(primGroupsVarOn, group) : inList(primGroupsVarOff, group))) return false;
    return drawStaticPrims || !inList(primGroupsStatic, group);
}

template <>
void QV2_MapPrimitiveStatic::RenderPrimitive(const qv2_map_unknown_data* materials, int32_t materialCount) {
    if (!qv2GroupDrawn(m_lGroup)) return;
    enableArrays();
    if (m_bFirstRender && o_debug) logMessage(1, "Point ");
    int64_t r = 0;
    const long ranges = static_cast<long>(m_pTexRanges.size());
    for (long i = 0; i < ranges; ++i) {
        const qv2_map_prim_static_ranges& range = m_pTexRanges[i];
        uint16_t id = 0;
        const bool material = bindRangeTexture(*this, range.texNum, materials, materialCount, i + 1, &id);
        if (range.primType < 3) {
            if (o_debug && m_bFirstRender)
                QV2_LOG_ERROR("QV2_MapPrimitiveStatic::RenderPrimitive( ) - ERROR: Cannot render primitive:  Invalid Primitive type: %d\n\tSkipping...",
                              range.primType);
            return;
        }
        const bool drawn = material && id != 0 && m_drawable[i];
        if (drawn) setRangeArrays(*this, range.vertexSet);
        const bool badTex = material && id == 0 && m_bFirstRender;
        if (range.primType == 3) {
            if (drawn) glDrawElements(GL_TRIANGLES, 3 * range.numPrims, GL_UNSIGNED_INT, m_plIndices.data() + r);
        } else {
            for (int32_t k = 0; drawn && k < range.numPrims; ++k) {
                glDrawElements(GL_TRIANGLE_STRIP, range.primType, GL_UNSIGNED_INT,
                               m_plIndices.data() + r + static_cast<int64_t>(k) * range.primType);
                checkGLError(2471, "QV2_Loader", "scenePrimitive::draw - After draw command");
            }
        }
        if (badTex)
            logMessage(1, "QV2_MapPrimitiveStatic::RenderPrimitive - ERROR: BAD TEX: Range: %ld of %ld   Prim: Static   Type: %ld   Q2: %ld   VertSet: %ld ",
                       i + 1, ranges, static_cast<long>(range.primType), static_cast<long>(range.q2),
                       static_cast<long>(range.vertexSet));
        r += qv2StaticRangeIndices(range);
        glDisable(GL_TEXTURE_2D);
    }
    closePrimitive();
    m_bFirstRender = false;
}

template <>
void QV2_MapPrimitiveVar::RenderPrimitive(const qv2_map_unknown_data* materials, int32_t materialCount) {
    enableArrays();
    if (!qv2GroupDrawn(m_lGroup)) return;
    int64_t r = 0;
    size_t unit = 0;
    const long ranges = static_cast<long>(m_pTexRanges.size());
    for (long i = 0; i < ranges; ++i) {
        const qv2_map_prim_variable_range& range = m_pTexRanges[i];
        uint16_t id = 0;
        const bool material = bindRangeTexture(*this, range.texNum, materials, materialCount, i + 1, &id);
        bool arraysSet = false;
        const long tris = static_cast<long>(range.pTriRanges.size());
        for (long t = 0; t < tris; ++t) {
            const qv2_map_tri_ranges& tri = range.pTriRanges[t];
            if (tri.q1_mtr != 0) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_DST_COLOR);
            }
            if (tri.primType != 1 && tri.primType != 3) {
                QV2_LOG_ERROR("QV2_MapPrimitiveVar::RenderPrimitive( ) - ERROR: Unexpected prim type: %d ", tri.primType);
                return;
            }
            const bool drawn = material && id != 0 && unit < m_drawable.size() && m_drawable[unit];
            if (drawn && !arraysSet) {
                setRangeArrays(*this, range.vertexSet);
                arraysSet = true;
            }
            // A list's count is of indices, as a strip's is: the draw and the advance agree.
            if (drawn)
                glDrawElements(tri.primType == 1 ? GL_TRIANGLE_STRIP : GL_TRIANGLES, tri.numIndicies, GL_UNSIGNED_INT,
                               m_plIndices.data() + r);
            else if (material && id == 0 && m_bFirstRender && tri.primType == 1)
                logMessage(1, "RENDER BADTEX: Range: %ld  of %ld  Prim: Variable  Type: %ld  Q1: %ld", t + 1, tris,
                           static_cast<long>(tri.primType), static_cast<long>(tri.q1_mtr));
            else if (material && id == 0 && m_bFirstRender)
                logMessage(1, "QV2_MapPrimitiveVar::RenderPrimitive( ) - ERROR: BADTEX: Range: %ld  of %ld  Prim: Variable  Type: %ld  Q1: %ld",
                           t + 1, tris, static_cast<long>(tri.primType), static_cast<long>(tri.q1_mtr));
            r += tri.numIndicies;
            ++unit;
            glDisable(GL_BLEND);
        }
        glDisable(GL_TEXTURE_2D);
        checkGLError(2533, "QV2_Loader", "scenePrimitive::draw - After draw command");
    }
    closePrimitive();
    m_bFirstRender = false;
}

void QV2_MapLoader::RenderMap() {
    const bool debug = o_debug;
    if (!m_bFirstRender) o_debug = false;
    const bool trace = m_bFirstRender && o_debug;
    if (trace) {
        logMessage(1, "+++++++++++++++++++++++++++++++++++++++++++ RENDER START +++++++++++++++++++++++++++++++++++++");
        logMessage(1, "QV2_MapLoader::RenderMap() - Values and count of arrays:\n\tStatic: #%ld\tVal: %ld\n\tVar   : #%ld\tVal: %ld",
                   static_cast<long>(m_lNumStaticPrims), reinterpret_cast<long>(m_pStaticPrims.data()),
                   static_cast<long>(m_lNumVarPrims), reinterpret_cast<long>(m_pVarPrims.data()));
    }
    const int32_t materials = static_cast<int32_t>(m_pUnknownData.size());
    const qv2_map_unknown_data* table = m_pUnknownData.empty() ? nullptr : m_pUnknownData.data();
    glEnable(GL_TEXTURE_2D);
    for (size_t i = 0; i < m_pVarPrims.size(); ++i) {
        QV2_MapPrimitiveVar& prim = m_pVarPrims[i];
        if (trace)
            logMessage(1, "QV2_MapLoader::RenderMap() - Var Prim #%d\n\t#Verts: %ld  Verts: %ld\n\t#SimpVerts: %ld  SimpVerts: %ld\n\tIndicies: %ld\n\t",
                       static_cast<int>(i), static_cast<long>(prim.m_lNumVerts32), reinterpret_cast<long>(prim.m_pVerts32.data()),
                       static_cast<long>(prim.m_lNumVerts20), reinterpret_cast<long>(prim.m_pVerts20.data()),
                       reinterpret_cast<long>(prim.m_plIndices.data()));
        prim.RenderPrimitive(table, materials);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
    }
    for (size_t i = 0; i < m_pStaticPrims.size(); ++i) {
        QV2_MapPrimitiveStatic& prim = m_pStaticPrims[i];
        if (trace)
            logMessage(1, "QV2_MapLoader::RenderMap() - Static Prim #%d of %ld\n\tVerts: %ld\n\tIndicies: %ld\n\tTexVal? %ld",
                       static_cast<int>(i), static_cast<long>(m_lNumStaticPrims), reinterpret_cast<long>(prim.m_pVerts32.data()),
                       reinterpret_cast<long>(prim.m_plIndices.data()), reinterpret_cast<long>(prim.m_pTexRanges.data()));
        prim.RenderPrimitive(table, materials);
        glDisable(GL_ALPHA_TEST);
    }
    glFlush();
    if (trace)
        logMessage(1, "+++++++++++++++++++++++++++++++++++++++++++ RENDER COMPLETE +++++++++++++++++++++++++++++++++++++");
    glDisable(GL_TEXTURE_2D);
    o_debug = debug;
    m_bFirstRender = false;
}
