#include <GL/gl.h>

#include <algorithm>
#include <exception>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/GLProc/glProcTable.h"
#include "QV_initial_loader/QV2_Loader/QV2MapDraw.h"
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

// The map walk's calls, made on the current GL context.
struct GlCalls {
    void enable(GLenum cap) { glEnable(cap); }
    void disable(GLenum cap) { glDisable(cap); }
    void blendFunc(GLenum source, GLenum destination) { glBlendFunc(source, destination); }
    void enableClientState(GLenum array) { glEnableClientState(array); }
    void disableClientState(GLenum array) { glDisableClientState(array); }
    void clientActiveTexture0() { glClientActiveTextureARB(GL_TEXTURE0_ARB); }
    void flush() { glFlush(); }
    void checkError(int line, const char* tag) { checkGLError(line, "QV2_Loader", tag); }
    GLuint texture(const char* key) { return g_qv2TexIndex.GetTex(key, true); }
    bool resident(GLuint texture) { return isResident(texture); }
    void bindTexture(GLuint texture) {
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    void arrays(const uint8_t* base, int32_t stride, int32_t) {
        glVertexPointer(3, GL_FLOAT, stride, base);
        glTexCoordPointer(2, GL_FLOAT, stride, base + stride - 8);
    }
    void draw(GLenum mode, const QV2MapIndices& indices, int64_t first, int64_t count) {
        glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_INT, indices.data() + first);
    }
};

} // namespace

bool qv2GroupDrawn(int32_t group) {
    if (group == 0) return true;
    if (!(drawVarPrims ? inList(primGroupsVarOn, group) : inList(primGroupsVarOff, group))) return false;
    return drawStaticPrims || !inList(primGroupsStatic, group);
}

template <>
void QV2_MapPrimitiveStatic::RenderPrimitive(const qv2_map_unknown_data* materials, int32_t materialCount) {
    GlCalls gl;
    qv2draw::drawStatic(*this, materials, materialCount, gl);
}

template <>
void QV2_MapPrimitiveVar::RenderPrimitive(const qv2_map_unknown_data* materials, int32_t materialCount) {
    GlCalls gl;
    qv2draw::drawVar(*this, materials, materialCount, gl);
}

void QV2_MapLoader::RenderMap() {
    GlCalls gl;
    const bool debug = o_debug;
    try {
        qv2draw::drawMap(*this, gl);
    } catch (const std::exception& error) {
        o_debug = debug;
        if (!m_bDrawFailed)
            QV2_LOG_ERROR("QV2_MapLoader::RenderMap( ) - ERROR: Drawing '%s' failed: %s", m_sFileName.c_str(), error.what());
        m_bDrawFailed = true;
    }
}
