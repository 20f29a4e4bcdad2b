#include <cstring>

#include "platform/WglPbuffer.h"
#include "platform/detail/WglEntryTable.h"

namespace qvplatform {

namespace {

struct WglEntry {
    const char* name;
    PROC function;
};

// One line per WGL extension function the layer implements, for example
//     {"wglCreatePbufferARB", reinterpret_cast<PROC>(&wglCreatePbufferARB)},
const WglEntry kWglEntries[] = {
    {"wglGetExtensionsStringARB", reinterpret_cast<PROC>(&wglGetExtensionsStringARB)},
    {"wglChoosePixelFormatARB", reinterpret_cast<PROC>(&wglChoosePixelFormatARB)},
    {"wglGetPixelFormatAttribivARB", reinterpret_cast<PROC>(&wglGetPixelFormatAttribivARB)},
    {"wglCreatePbufferARB", reinterpret_cast<PROC>(&wglCreatePbufferARB)},
    {"wglGetPbufferDCARB", reinterpret_cast<PROC>(&wglGetPbufferDCARB)},
    {"wglReleasePbufferDCARB", reinterpret_cast<PROC>(&wglReleasePbufferDCARB)},
    {"wglDestroyPbufferARB", reinterpret_cast<PROC>(&wglDestroyPbufferARB)},
    {"wglQueryPbufferARB", reinterpret_cast<PROC>(&wglQueryPbufferARB)},
    {"wglBindTexImageARB", reinterpret_cast<PROC>(&wglBindTexImageARB)},
    {"wglReleaseTexImageARB", reinterpret_cast<PROC>(&wglReleaseTexImageARB)},
    {"wglSetPbufferAttribARB", reinterpret_cast<PROC>(&wglSetPbufferAttribARB)},
    {nullptr, nullptr},
};

} // namespace

PROC layerWglEntry(const char* name) {
    for (const WglEntry& entry : kWglEntries)
        if (entry.name && std::strcmp(entry.name, name) == 0) return entry.function;
    return nullptr;
}

} // namespace qvplatform
