#define QV_GLPROC_NO_NAME_MACROS
#include "Kestrun/GLProc/glProcTable.h"

#include "Kestrun/GLProc/glProcLog.h"
#include "Kestrun/GLProc/glProcResolver.h"
#include "Kestrun/Log/FormatText.h"

#include "platform/win32.h"

#include <cstdio>
#include <string>

static_assert(glProcSlotCount == 1047, "the table holds 1047 entries");

constinit GlProcTable glProcTable = {
#define QV_GLPROC_ENTRY(name, type) \
    &glProcResolverOf<glProcSlot_##name, &GlProcTable::name>::resolve,
#include "Kestrun/GLProc/glProcEntries.inc"
#undef QV_GLPROC_ENTRY
};

int32_t glProcVersionLogged[glProcSlotCount] = {};

namespace {

const char* const kEntryNames[glProcSlotCount] = {
#define QV_GLPROC_ENTRY(name, type) #name,
#include "Kestrun/GLProc/glProcEntries.inc"
#undef QV_GLPROC_ENTRY
};

} // namespace

const char* glProcEntryName(std::size_t slot) {
    return slot < glProcSlotCount ? kEntryNames[slot] : nullptr;
}

PROC glProcLookup(std::size_t slot) { return wglGetProcAddress(kEntryNames[slot]); }

void glProcReportMissing(std::size_t slot) {
    if (!glProcVersionLogged[slot]) {
        const GLubyte* version = glGetString(GL_VERSION);
        glProcVersionLogged[slot] = 1;
        // Without a current context there is no version text to show.
        const char* text = version ? reinterpret_cast<const char*>(version) : "(unknown)";
        logString(1, formatText("-- Version %s --\n", text).c_str());
    }
    std::string error =
        formatText("ERROR: extension '%s' not found!! \nExiting...", kEntryNames[slot]);
    logString(1, error.c_str());
    MessageBoxA(nullptr, error.c_str(), "CRAP", MB_OK);
}
