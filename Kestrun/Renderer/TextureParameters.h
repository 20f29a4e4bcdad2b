#pragma once
// The parameters every edition's upload gives its textures, in one place.
#include <GL/gl.h>

// On the texture bound to GL_TEXTURE_2D: linear filtering without mipmaps and repeating in both
// directions; and, for the active texture unit, the texture's colour replacing the fragment's.
inline void setLinearRepeatReplace() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}
