#include "Kestrun/RShadow/ShadowMap.h"

#include <GL/glu.h>

#include <cstring>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Renderer/PbufferChoice.h"
#include "Kestrun/Renderer/RenderTargetFlags.h"
#include "Kestrun/Renderer/RenderTargetState.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "Kestrun/Host/HostGlobals.h"
#include "platform/WglConstants.h"
#include "platform/win32.h"
// The table's names last: they stand for its slots from here on.
#include "Kestrun/GLProc/glProcTable.h"

namespace {

constexpr uint32_t kTargetMark = 0x80000000u;

int32_t mapSizeOf(uint32_t flags) {
    if (flags & 0x0004) return 128;
    if (flags & 0x0008) return 256;
    return 512;
}

Matrix4 fromArray(const float values[16]) {
    Matrix4 m;
    std::memcpy(m.m, values, sizeof m.m);
    return m;
}

// Each parameter is one row of the OpenGL matrix: a row of the transposed stored array.
void setRowParams(const Matrix4& matrix, GLuint first, GLenum programTarget) {
    Matrix4 rows = matrix;
    mat4Transpose(rows);
    for (GLuint r = 0; r < 4; ++r)
        glProgramLocalParameter4fARB(programTarget, first + r, rows.m[4 * r], rows.m[4 * r + 1], rows.m[4 * r + 2],
                                     rows.m[4 * r + 3]);
}

} // namespace

bool ShadowMap::usesPbuffer() const { return flags & kRenderPbuffer; }

RenderTarget* ShadowMap::target() const {
    if (targetIndex < 0 || static_cast<size_t>(targetIndex) >= g_texMgr.renderTargets.size()) return nullptr;
    return &g_texMgr.renderTargets[static_cast<size_t>(targetIndex)];
}

void ShadowMap::init(const char* name, uint32_t flagsArg, LightAttr* lightArg) {
    const int32_t size = mapSizeOf(flagsArg);
    if (!light && !lightArg) {
        logMessage(1, "ERROR: ShadowMap::init() - Light Attribute Ptr invalid!!\n\texiting...");
        PostQuitMessage(-1);
        return;
    }
    flags = flagsArg;
    if (!light) light = lightArg;
    flags = choosePbuffer(flags);

    shadowTexture = g_texMgr.SetupRender(name, size, size, flags);
    targetIndex = g_texMgr.GetRenderTargetIndex(name);
    RenderTarget* rt = target();
    if (rt) {
        rt->attr = nullptr;
        rt->flags = flags | kTargetMark;
    }
    CheckLost("ShadowMap::CheckLost - In The INIT Function");
    logMessage(1, "The texNum returned is %d", targetIndex);

    // Without a render target there is no pbuffer to set up and no size to fit the light to.
    const bool inPbuffer = rt && usesPbuffer();
    if (inPbuffer) {
        g_texMgr.TexRender(targetIndex);
        applyRenderTargetDefaults(rt->width, rt->height);
    }
    checkGLError(80, "RShadow", "After setting basic render data in ShadowMap::init()");
    mapSize = size;

    if (rt && rt->height != 0) {
        const double ratio = static_cast<double>(rt->width) / static_cast<double>(rt->height);
        if (ratio != static_cast<double>(light->aspect)) {
            logMessage(1, " WARNING: Aspect ratio was set at %f, the Pbuffer created has a ratio of %f",
                       static_cast<double>(light->aspect), ratio);
            light->aspect = static_cast<float>(ratio);
            logMessage(1, "        : New Aspect ratio is set at %f", static_cast<double>(light->aspect));
            logMessage(1, "        : Light Viewing Angle is %f", static_cast<double>(light->viewAngle));
        }
    }
    logMessage(1, "        : New Aspect ratio is set at %f", static_cast<double>(light->aspect));
    logMessage(1, "        : Light Viewing Angle is %f", static_cast<double>(light->viewAngle));

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(light->viewAngle, light->aspect, 1.0, 1000.0);
    glGetFloatv(GL_PROJECTION_MATRIX, lightProj);
    glPopMatrix();
    checkGLError(102, "RShadow", "After setting matrix data in ShadowMap::init()");
    recompute(light->position, vec3Add(light->position, light->direction));
    checkGLError(104, "RShadow", "After calling recompute() in ShadowMap::init()");
    if (inPbuffer) g_texMgr.TexRender(-1);
}

void ShadowMap::recompute(const Vector3& position, const Vector3& target) {
    Vector3 d = vec3Sub(target, position);
    vec3Normalize(d);
    Vector3 centre = d;
    centre += position;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(position.x, position.y, position.z, centre.x, centre.y, centre.z, 0, 1, 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, lightView.m);
    glPopMatrix();
}

void ShadowMap::computeTexMatrices() {
    const float texel = static_cast<float>(1.0 / mapSize);
    const float bias[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
    Matrix4 biasS = fromArray(bias);
    biasS.m[12] = 0.5f + texel;
    Matrix4 biasT = fromArray(bias);
    biasT.m[12] = 0.5f;
    biasT.m[13] = 0.5f + texel;
    const Matrix4 m = mat4Multiply(lightView, fromArray(lightProj));
    texMatrix = mat4Multiply(m, fromArray(bias));
    texMatrixS = mat4Multiply(m, biasS);
    texMatrixT = mat4Multiply(m, biasT);
}

void ShadowMap::setTexMatrixParams(GLuint first, GLenum programTarget) {
    setRowParams(texMatrix, first, programTarget);
    setRowParams(texMatrixS, first + 4, programTarget);
    setRowParams(texMatrixT, first + 8, programTarget);
}

void ShadowMap::setMatrixParams(GLuint first, GLenum programTarget) { setRowParams(paramMatrix, first, programTarget); }

void ShadowMap::render() {
    checkGLError(144, "RShadow", "Before Setting Render Target in ShadowMap::render()");
    const RenderTarget* rt = target();
    if (!rt) {
        logMessage(1, "ShadowMap::render - The texNum is invalid.  No Pbuffer has been created");
        return;
    }
    if (usesPbuffer()) {
        g_texMgr.TexRender(targetIndex);
        checkGLError(152, "RShadow", "After Setting Render Target in ShadowMap::render()");
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glShadeModel(GL_FLAT);
    }
    glViewport(0, 0, rt->width, rt->height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glLoadMatrixf(lightProj);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glLoadMatrixf(lightView.m);
    bindPrograms();
}

void ShadowMap::finishRender() {
    const RenderTarget* rt = target();
    if (!rt) return;  // render() did not begin a pass
    glCullFace(GL_BACK);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    if (usesPbuffer()) {
        g_texMgr.TexRender(-1);
        return;
    }
    glFinish();
    glBindTexture(GL_TEXTURE_2D, rt->texture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, rt->width, rt->height);
    if (d_dispmode >= kDisplayModeCount) {
        logMessage(1, "ShadowMap::finishRender - display mode %d has no screen size; the viewport stays",
                   static_cast<int>(d_dispmode));
        return;
    }
    const DisplayMode& screen = DisplayModeTable[d_dispmode];
    glViewport(0, 0, screen.width, screen.height);
}

void ShadowMap::CheckLost(const char* text) {
    if (!usesPbuffer()) return;
    int lost = g_texMgr.TestLost(targetIndex);
    if (lost == 1) {
        logMessage(1, "%s", text ? text : "");
        logMessage(1, "ShadowMap::CheckLost - the PBuffer is lost\n        Attempting to recreate\n");
    } else if (lost < 0) {
        logMessage(1, "ShadowMap::CheckLost - The texNum is invalid.  No Pbuffer has been created");
    }
}

void ShadowMap::loadShadowMapTex(int unit, GLenum textureTarget) {
    glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    glBindTexture(textureTarget, shadowTexture);
    glEnable(textureTarget);
    const RenderTarget* rt = target();
    if (usesPbuffer() && rt && !wglBindTexImageARB(rt->pbuffer, WGL_FRONT_LEFT_ARB)) {
        checkGLError(209, "RShadow", "In ShadowMap::loadShadowMapTex()");
        logMessage(1, "\nWE WERE NOT ABLE TO BIND THE TEXTURE!!!!!\n");
    }
}

void ShadowMap::unloadShadowMapTex(int unit, GLenum textureTarget) {
    const RenderTarget* rt = target();
    if (usesPbuffer() && rt) wglReleaseTexImageARB(rt->pbuffer, WGL_FRONT_LEFT_ARB);
    glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    glDisable(textureTarget);
}

void ShadowMap::bindPrograms() {
    glEnable(GL_VERTEX_PROGRAM_ARB);
    glBindProgramARB(GL_VERTEX_PROGRAM_ARB, depthVertexProgram);
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, depthFragmentProgram);
}

void ShadowMap::unbindPrograms() {
    glDisable(GL_VERTEX_PROGRAM_ARB);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
}
