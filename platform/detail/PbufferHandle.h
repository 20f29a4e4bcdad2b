#pragma once
// What a pbuffer handle points to, and the registry that tells live handles from stale ones.
#include <GL/glx.h>

#include "platform/Win32Types.h"
#include "platform/detail/Handles.h"

struct HPBUFFERARB__ {
    int pixelFormat = 0;
    int width = 0;
    int height = 0;
    int textureFormat = 0;  // WGL_TEXTURE_RGBA_ARB, WGL_TEXTURE_RGB_ARB or WGL_NO_TEXTURE_ARB
    int textureTarget = 0;  // WGL_TEXTURE_2D_ARB, WGL_TEXTURE_CUBE_MAP_ARB or WGL_NO_TEXTURE_ARB
    int mipmapTexture = 0;
    int mipmapLevel = 0;
    int face = 0;           // cube face drawn into, 0 to 5
    int faceCount = 1;      // 6 for a cube map
    GLXPbuffer faces[6] = {};
    HDC__ dc;               // drawable follows the selected face
    bool bound = false;
};

namespace qvplatform {

// Null unless the handle names a pbuffer that exists.
HPBUFFERARB__* livePbuffer(HPBUFFERARB handle);
void registerPbuffer(HPBUFFERARB__* pbuffer);
void unregisterPbuffer(HPBUFFERARB__* pbuffer);

} // namespace qvplatform
