#pragma once
// Whether the current context offers an OpenGL or WGL extension. Header code: each module that
// includes it logs through its own writer state.
#include <cstring>

#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Log/LogMessage.h"
#include "platform/win32.h"

// Whether a blank-separated extension list names exactly `name`: a listed name that merely
// begins or ends with it does not count.
static inline bool extensionListed(const char* list, const char* name) {
    if (!list || !name || !*name) return false;
    const size_t n = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[n] == ' ' || at[n] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

// Looks in the OpenGL extension list first and only then in the WGL list; each list searched is
// logged. Needs a current context.
static inline bool isExtensionSupported(const char* name) {
    const char* gl = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    HDC dc = wglGetCurrentDC();
    logMessage(1, "%s", gl ? gl : "");
    if (extensionListed(gl, name)) return true;
    const char* wgl = wglGetExtensionsStringARB(dc);
    logMessage(1, "%s", wgl ? wgl : "");
    return extensionListed(wgl, name);
}
