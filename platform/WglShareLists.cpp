// Late list sharing: GLX joins a share group only when a context is created, so the target's
// context is created again in the source's group under the same handle.
#include <GL/glx.h>

#include "platform/WglShareLists.h"
#include "platform/detail/Handles.h"
#include "platform/detail/PixelFormatList.h"
#include "platform/detail/XConnection.h"

BOOL WINAPI wglShareLists(HGLRC source, HGLRC target) {
    Display* display = qvplatform::xDisplay();
    if (!display || !source || !target || source == target || !source->context || !target->context) return FALSE;
    if (glXGetCurrentContext() == target->context) return FALSE;
    const qvplatform::PixelFormatEntry* entry = qvplatform::pixelFormatEntry(target->pixelFormat);
    if (!entry) return FALSE;
    qvplatform::beginXErrorTrap();
    GLXContext shared = glXCreateNewContext(display, entry->config, GLX_RGBA_TYPE, source->context,
                                            glXIsDirect(display, source->context));
    bool created = qvplatform::endXErrorTrap() && shared;
    if (!created) {
        if (shared) glXDestroyContext(display, shared);
        return FALSE;
    }
    glXDestroyContext(display, target->context);
    target->context = shared;
    return TRUE;
}
