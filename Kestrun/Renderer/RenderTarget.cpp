#include "Kestrun/Renderer/RenderTarget.h"

#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Renderer/ReflectionAttr.h"
#include "platform/win32.h"

void releaseRenderTarget(RenderTarget& target) {
    // A plain texture target has no pbuffer objects: asking the driver to release null handles
    // would only report entry points it may lack.
    if (target.renderContext) wglDeleteContext(target.renderContext);
    if (target.pbuffer) {
        wglReleasePbufferDCARB(target.pbuffer, target.pbufferDC);
        wglDestroyPbufferARB(target.pbuffer);
    }
    glDeleteTextures(1, &target.texture);
    releaseReflectionAttr(target.attr);
    target.attr = nullptr;
}
