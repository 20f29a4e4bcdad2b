#pragma once
// Whether a render target goes through a pbuffer: only where the pbuffer can be bound as a
// texture. Header code: each module that includes it logs through its own writer state.
#include <cstdint>

#include "Kestrun/Diagnostics/ExtensionSupport.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Renderer/RenderTargetFlags.h"

// flags with the pbuffer bit set or cleared by the render-texture extension, logging which.
static inline uint32_t choosePbuffer(uint32_t flags) {
    if (isExtensionSupported("WGL_ARB_render_texture")) {
        logMessage(1, "EXTENSION: WGL_ARB_render_texture is supported!!");
        return flags | kRenderPbuffer;
    }
    logMessage(1, "MISSING EXTENSION: WGL_ARB_render_texture is NOT supported!!");
    return flags & ~kRenderPbuffer;
}
