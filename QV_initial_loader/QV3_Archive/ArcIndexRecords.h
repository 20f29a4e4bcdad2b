#pragma once
// The index at the start of every edition-3 data archive (scenes and characters alike).
#include <cstdint>

// The id every archive's index begins with.
constexpr uint32_t kArcIndexId = 0x20030507;

#pragma pack(push, 1)
struct qv3_arc_index_header {
    uint32_t id;      // kArcIndexId
    int32_t count;    // number of records; above 0
    int32_t f1;       // not interpreted
    int32_t f2;       // not interpreted
};

// Record n describes item n: a scene number or a model number is a record number.
struct qv3_arc_index_record {
    int32_t offset;   // file offset of the item; 0 or below: no item
    int32_t f1;       // not interpreted
    int32_t size;     // size of the item in bytes; 0: empty
    int32_t f2;       // not interpreted
};
#pragma pack(pop)
static_assert(sizeof(qv3_arc_index_header) == 16);
static_assert(sizeof(qv3_arc_index_record) == 16);
