#include "platform/WglProcAddress.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "platform/detail/WglEntryTable.h"
#include "platform/detail/GlEntryAvailability.h"

namespace {

// What the current context offers, read once per context.
struct ContextOffer {
    GLXContext context = nullptr;
    int major = 0, minor = 0;
    std::set<std::string, std::less<>> extensions;
};

ContextOffer offer;

void readOffer(GLXContext context) {
    offer = ContextOffer{};
    offer.context = context;
    if (const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION)))
        std::sscanf(version, "%d.%d", &offer.major, &offer.minor);
    if (const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))) {
        std::string_view rest(list);
        while (!rest.empty()) {
            size_t end = rest.find(' ');
            std::string_view name = rest.substr(0, end);
            if (!name.empty()) offer.extensions.emplace(name);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
}

bool isOffered(const qvplatform::GlEntryAvailability& entry) {
    if (entry.coreMajor && (offer.major > entry.coreMajor ||
                            (offer.major == entry.coreMajor && offer.minor >= entry.coreMinor)))
        return true;
    for (size_t i = 0; i < entry.extensionCount; ++i) {
        if (offer.extensions.count(qvplatform::kGlExtensionNames[entry.firstExtension + i])) return true;
    }
    return false;
}

} // namespace

PROC WINAPI wglGetProcAddress(LPCSTR name) {
    if (!name) return nullptr;
    if (std::strncmp(name, "wgl", 3) == 0) return qvplatform::layerWglEntry(name);
    GLXContext context = glXGetCurrentContext();
    if (!context) return nullptr;
    if (context != offer.context) readOffer(context);
    const qvplatform::GlEntryAvailability* entry = qvplatform::findGlEntry(name);
    if (!entry || !isOffered(*entry)) return nullptr;
    return reinterpret_cast<PROC>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}
