#pragma once
#include <cstdint>
#include <string>

// Record flag: bound on GL_TEXTURE_2D (without it the binding operations use a cube map).
constexpr uint32_t kTexFlag2D = 0x1000;
// Flags of a record added without any: a 2D texture of four channels.
constexpr uint32_t kTexFlagsDefault = 0x1040;

// One registered texture: its lookup key (compared exactly), its GL texture name and its flags.
struct TexRecord {
    std::string name;
    uint32_t id = 0;
    uint32_t flags = 0;
};
