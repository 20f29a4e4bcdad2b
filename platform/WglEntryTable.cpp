#include <cstring>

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
    {nullptr, nullptr},
};

} // namespace

PROC layerWglEntry(const char* name) {
    for (const WglEntry& entry : kWglEntries)
        if (entry.name && std::strcmp(entry.name, name) == 0) return entry.function;
    return nullptr;
}

} // namespace qvplatform
