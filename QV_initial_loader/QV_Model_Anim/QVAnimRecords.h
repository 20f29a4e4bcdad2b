#pragma once
// The joint records of an animation frame (editions 2 and 3). A frame is blocks of eight joints:
// a 32-bit flag word with a 4-bit code per joint, then each joint's record as its code selects.
#include <cstdint>

#pragma pack(push, 1)
struct qv_anim_pos_ang {
    float pos[3];     // root position
    int16_t ang[3];   // packed rotation: x, y, z times 32768
};

struct qv_anim_ang {
    int16_t ang[3];   // packed rotation: x, y, z times 32768
};
#pragma pack(pop)

static_assert(sizeof(qv_anim_pos_ang) == 18);
static_assert(sizeof(qv_anim_ang) == 6);

// Parent byte of a root joint.
constexpr uint8_t kAnimRootParent = 0xFF;
