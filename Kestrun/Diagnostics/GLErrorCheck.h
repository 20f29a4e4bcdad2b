#pragma once
// OpenGL error checks. Header code: each module that includes it logs through its own writer
// state.
#include <GL/gl.h>
#include <GL/glu.h>

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Host/HostGlobals.h"
#include "platform/win32.h"

// At most this many pending errors are logged per call; the code read after them is dropped.
inline constexpr int kGLErrorsPerCheck = 10;

static inline const char* glErrorText(GLenum code) {
    const GLubyte* text = gluErrorString(code);
    return text ? reinterpret_cast<const char*>(text) : "unknown error";
}

// Any pending OpenGL error is fatal: each is logged with the caller's file, line and tag, then
// the quit message with exit code 1 ends the program at the message loop.
static inline void checkGLError(int line, const char* file, const char* tag) {
    int i = 0;
    for (GLenum code = glGetError(); code != GL_NO_ERROR && i < kGLErrorsPerCheck; code = glGetError()) {
        logMessage(1, "'%s'(%d) openGL ERROR::%s  :%s (%d)\n", file, line, tag, glErrorText(code), i);
        ++i;
    }
    if (i != 0) PostQuitMessage(1);
}

// Empties the error queue, logging each code only while tracing; never quits. Returns the last
// code read (GL_NO_ERROR once the queue is empty).
static inline GLenum clearGLErrors(int line, const char* file, const char* tag) {
    int i = 0;
    GLenum code = glGetError();
    for (; code != GL_NO_ERROR && i < kGLErrorsPerCheck; code = glGetError()) {
        if (o_debug)
            logMessage(1, "CLEAR ERROR - '%s'(%d) openGL ERROR::%s  :%s (%d)\n", file, line, tag,
                       glErrorText(code), i);
        ++i;
    }
    return code;
}
