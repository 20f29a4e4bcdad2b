// The table's header comes first; the system's headers included after it must still read.
#include "Kestrun/GLProc/glProcTable.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <GL/glx.h>

#include "tests/glproc/PublishedNames.h"

GLint clientUnitBeforeGlHeaders(GLenum unit) {
    glClientActiveTextureARB(unit);
    GLint active = 0;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &active);
    return active;
}
