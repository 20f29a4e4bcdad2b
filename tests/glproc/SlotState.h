#pragma once
// Whether an entry's slot still holds its own resolver; for sources that reach the slots as
// members (QV_GLPROC_NO_NAME_MACROS).
#include "Kestrun/GLProc/glProcResolver.h"

#define QV_AT_RESOLVER(name) \
    (glProcTable.name == &glProcResolverOf<glProcSlot_##name, &GlProcTable::name>::resolve)
