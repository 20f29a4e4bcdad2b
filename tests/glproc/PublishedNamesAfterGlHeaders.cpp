// The system's headers come first, with their own prototypes of the same names.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include "Kestrun/GLProc/glProcTable.h"
#include "tests/glproc/PublishedNames.h"

GLfloat blendRedAfterGlHeaders(GLfloat red) {
    glBlendColor(red, 0.0f, 0.0f, 1.0f);
    GLfloat colour[4] = {};
    glGetFloatv(GL_BLEND_COLOR, colour);
    return colour[0];
}
