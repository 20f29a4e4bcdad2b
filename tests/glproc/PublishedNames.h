#pragma once
// Calls made under the entries' published names from sources that include the system's GL headers
// before and after the table's header; each returns what the call left in the GL state.
#include <GL/gl.h>

GLfloat blendRedAfterGlHeaders(GLfloat red);     // glBlendColor, which gl.h also declares
GLint clientUnitBeforeGlHeaders(GLenum unit);    // glClientActiveTextureARB
