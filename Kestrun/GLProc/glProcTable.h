#pragma once
// The table of OpenGL 1.2-1.5, extension and WGL extension entry points. Code calls an entry under
// its published name, e.g. glActiveTextureARB(GL_TEXTURE0_ARB): the name stands for the entry's
// slot, which starts out at the entry's own resolver and holds the driver's address once the first
// call has found it. Nothing needs setting up before the first call.
//
// Include it in every source that calls an entry beyond OpenGL 1.1, anywhere among its includes:
// it reads the GL headers itself, before the names are bound to the slots, so their own
// declarations of the same names are read (once) without being bent by the macros below.
#include "platform/Win32Types.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "Kestrun/GLProc/glProcTypes.h"
#include "Kestrun/GLProc/wglProcTypes.h"

#include <cstddef>
#include <cstdint>

// One typed slot per entry, in slot order.
struct GlProcTable {
#define QV_GLPROC_ENTRY(name, type) type name;
#include "Kestrun/GLProc/glProcEntries.inc"
#undef QV_GLPROC_ENTRY
};

// Slot numbers, glProcSlot_<name>.
enum GlProcSlot : std::size_t {
#define QV_GLPROC_ENTRY(name, type) glProcSlot_##name,
#include "Kestrun/GLProc/glProcEntries.inc"
#undef QV_GLPROC_ENTRY
    glProcSlotCount
};

extern GlProcTable glProcTable;

// Set to 1 once an entry's resolver has logged the GL version after a failed lookup.
extern int32_t glProcVersionLogged[glProcSlotCount];

// The registry name of the entry in a slot, or nullptr past the end.
const char* glProcEntryName(std::size_t slot);

// The loader's own sources define QV_GLPROC_NO_NAME_MACROS to reach the slots as members.
#ifndef QV_GLPROC_NO_NAME_MACROS
#include "Kestrun/GLProc/glProcNames.h"
#endif
