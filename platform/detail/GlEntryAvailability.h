#pragma once
// Which core version or extensions define each OpenGL entry point, generated at build time from
// the Khronos registry (tools/gl_registry).
#include <cstddef>
#include <cstdint>

namespace qvplatform {

struct GlEntryAvailability {
    const char* name;
    uint8_t coreMajor;  // 0 when no core version has the entry
    uint8_t coreMinor;
    uint16_t extensionCount;
    uint32_t firstExtension;  // into kGlExtensionNames
};

extern const char* const kGlExtensionNames[];
// Sorted by name.
extern const GlEntryAvailability kGlEntries[];
extern const size_t kGlEntryCount;

// Null for a name the registry does not list.
const GlEntryAvailability* findGlEntry(const char* name);

} // namespace qvplatform
