#include "Kestrun/Renderer/RenderTarget.h"

#include <GL/gl.h>

void releaseRenderTarget(RenderTarget& target) {
    glDeleteTextures(1, &target.texture);
}
