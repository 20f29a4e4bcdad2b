#pragma once
// Reads the command prototypes of a Khronos registry file (gl.xml, wgl.xml) as signatures in the
// notation of SlotSignature.h.
#include <map>
#include <vector>
#include <string>

struct RegistrySignatures {
    std::map<std::string, std::string> byName;
    // Per command, the declared types it could not classify (shown as '?' in the signature).
    std::map<std::string, std::string> unknownTypes;
};

RegistrySignatures readRegistrySignatures(const std::string& path);
