// Finding, binding and deleting render targets.
#include "Kestrun/Renderer/TexMgr.h"

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Renderer/RenderTargetFlags.h"
#include "platform/WglConstants.h"
// The table's names last: they stand for its slots from here on.
#include "Kestrun/GLProc/glProcTable.h"

int TexMgr::GetRenderTargetIndex(const char* name) const { return name ? findRenderTarget(name) : -1; }

int TexMgr::RebindRenderTexture(int index) {
    if (!isRenderTargetIndex(index)) return 0;
    HPBUFFERARB pbuffer = renderTargets[static_cast<size_t>(index)].pbuffer;
    wglReleaseTexImageARB(pbuffer, WGL_FRONT_LEFT_ARB);
    return wglBindTexImageARB(pbuffer, WGL_FRONT_LEFT_ARB);
}

int TexMgr::BindRenderTexture(const char* name, int unit) {
    int index = GetRenderTargetIndex(name);
    return index < 0 ? -1 : BindRenderTextureAt(index, unit);
}

int TexMgr::BindRenderTextureAt(int index, int unit) {
    if (!isRenderTargetIndex(index)) return -1;
    const RenderTarget& target = renderTargets[static_cast<size_t>(index)];
    const GLenum textureTarget = (target.flags & kRenderTexture2D) ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
    glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    glBindTexture(textureTarget, target.texture);
    glEnable(textureTarget);
    return index;
}

int TexMgr::DeleteRenderTargetAt(int index) {
    if (!isRenderTargetIndex(index)) return 0;
    logMessage(3, "\tTEST: %s(%d): Size of renderTargets before erase(1):%d\n", "Renderer", 200,
               static_cast<int>(renderTargets.size()));
    eraseRenderTarget(static_cast<size_t>(index));
    logMessage(3, "\tTEST: %s(%d): Size of renderTargets AFTER erase(1):%d\n", "Renderer", 207,
               static_cast<int>(renderTargets.size()));
    return 1;
}
