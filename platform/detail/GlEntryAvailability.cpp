#include "platform/detail/GlEntryAvailability.h"

#include <algorithm>
#include <cstring>

namespace qvplatform {

const GlEntryAvailability* findGlEntry(const char* name) {
    const GlEntryAvailability* end = kGlEntries + kGlEntryCount;
    const GlEntryAvailability* found = std::lower_bound(
        kGlEntries, end, name,
        [](const GlEntryAvailability& entry, const char* key) { return std::strcmp(entry.name, key) < 0; });
    return found != end && std::strcmp(found->name, name) == 0 ? found : nullptr;
}

} // namespace qvplatform
