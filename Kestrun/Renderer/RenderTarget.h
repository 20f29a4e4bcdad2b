#pragma once
// A texture that can be drawn into, optionally through a pbuffer with its own rendering context.
#include <cstdint>
#include <string>

#include "platform/Win32Types.h"

struct ReflectionAttr;

struct RenderTarget {
    std::string name;
    HPBUFFERARB pbuffer = nullptr;
    HDC pbufferDC = nullptr;
    HGLRC renderContext = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t texture = 0;
    uint32_t flags = 0;
    ReflectionAttr* attr = nullptr;  // not owned

    // Copies and moves carry every field; destruction forgets attr and frees no GL or WGL
    // object (releaseRenderTarget does that).
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = default;
    RenderTarget& operator=(const RenderTarget&) = default;
    ~RenderTarget() { attr = nullptr; }
};

// Deletes the target's rendering context, pbuffer DC, pbuffer and texture, in this order, and
// frees the attribute block of a cube reflection map.
void releaseRenderTarget(RenderTarget& target);
