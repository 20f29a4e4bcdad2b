// Switching rendering into a render target's pbuffer and back, aiming a cube face, loss tests.
#include "Kestrun/Renderer/TexMgr.h"

#include <GL/glu.h>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Renderer/ReflectionAttr.h"
#include "Kestrun/Renderer/RenderTargetState.h"
#include "platform/WglConstants.h"
#include "platform/win32.h"
// The table's names last: they stand for its slots from here on.
#include "Kestrun/GLProc/glProcTable.h"

namespace {

struct FaceView {
    float direction[3];
    float up[3];
};

// Faces 0 to 5: +X, -X, +Y, -Y, +Z, -Z.
const FaceView kFaceViews[6] = {
    {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
    {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}},
};

} // namespace

bool TexMgr::isRenderTargetIndex(int index) const {
    return index >= 0 && static_cast<size_t>(index) < renderTargets.size();
}

void TexMgr::TexRender(int index) {
    if (index == -1 && savedDC != noSavedDC() && savedRC != noSavedRC()) {
        if (!wglMakeCurrent(savedDC, savedRC))
            logMessage(1, "\n\nERROR: Unable to set the last DC as the render target\n");
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        return;
    }
    if (!isRenderTargetIndex(index)) {
        logMessage(1, "'%s'(%d): Render target '%d' out of range - current max is %d.\n\tDoing nothing.\n", "Renderer",
                   423, index, static_cast<int>(renderTargets.size()) - 1);
        return;
    }
    const RenderTarget& target = renderTargets[static_cast<size_t>(index)];
    if (!target.pbuffer || !target.pbufferDC || !target.renderContext) {
        logMessage(1, "WARNING: Render Tex[%d] does not have a PBUFFER, HDC, or HGLRC", index);
        return;
    }
    savedDC = wglGetCurrentDC();
    savedRC = wglGetCurrentContext();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    checkGLError(445, "Renderer", "After getting Current DC and Context in TexMgr::TexRender()");
    if (!wglMakeCurrent(target.pbufferDC, target.renderContext))
        logMessage(1, "\n\nERROR: Unable to set the PBUFFER as the render target\n");
    checkGLError(448, "Renderer", "After setting DC and Render Context  to new values in TexMgr::TexRender()");
}

int TexMgr::TestLost(int index) {
    if (!isRenderTargetIndex(index)) return -1;
    int lost = 0;
    if (!wglQueryPbufferARB(renderTargets[static_cast<size_t>(index)].pbuffer, WGL_PBUFFER_LOST_ARB, &lost))
        checkGLError(400, "Renderer", "Problem w/ PBuffer in TexMgr::TestLost()");
    return lost;
}

void TexMgr::RenderCubeFace(int index, int face) {
    glFlush();
    if (!isRenderTargetIndex(index) || face < 0 || face > 5 || !renderTargets[static_cast<size_t>(index)].attr) {
        logMessage(1, "TexMgr::RenderCubeFace(%d, %d) - ERROR: no cube reflection map with that face.  Doing nothing.",
                   index, face);
        return;
    }
    if (face == 0) TexRender(index);
    const RenderTarget& target = renderTargets[static_cast<size_t>(index)];
    const int faceAttributes[] = {WGL_CUBE_MAP_FACE_ARB, WGL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face, 0, 0};
    wglSetPbufferAttribARB(target.pbuffer, faceAttributes);

    const Vector3 eye = target.attr->eye;
    const FaceView& view = kFaceViews[face];
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, 1.0, 1.0, 500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, eye.x + view.direction[0], eye.y + view.direction[1], eye.z + view.direction[2],
              view.up[0], view.up[1], view.up[2]);
}

void applyRenderTargetDefaults(int32_t width, int32_t height) {
    glViewport(0, 0, width, height);
    glCullFace(GL_FRONT);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
    glCullFace(GL_BACK);
    glColor4f(1, 1, 1, 1);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void TexMgr::InitRenderTargetState(int index) {
    TexRender(index);
    if (!isRenderTargetIndex(index)) return;
    const RenderTarget& target = renderTargets[static_cast<size_t>(index)];
    applyRenderTargetDefaults(target.width, target.height);
    TexRender(-1);
}
