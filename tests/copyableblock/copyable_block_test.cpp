// The 68-byte value carries its bytes through copies and assignments unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "Kestrun/CopyableBlock/CopyableBlock.h"

namespace {

// Raw storage whose bytes the value's do-nothing constructor leaves in place.
struct Storage {
    alignas(CopyableBlock) unsigned char bytes[sizeof(CopyableBlock)];

    explicit Storage(unsigned char seed) {
        for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(seed + 7 * i);
    }
};

} // namespace

TEST(CopyableBlock, ConstructionKeepsTheStoredBytesAndCopiesCarryThemAll) {
    Storage source(3);
    Storage copied(200);
    Storage assigned(90);
    const unsigned char* expected = source.bytes;
    unsigned char original[sizeof source.bytes];
    std::memcpy(original, expected, sizeof original);

    CopyableBlock* a = new (source.bytes) CopyableBlock;
    EXPECT_EQ(std::memcmp(source.bytes, original, sizeof original), 0);

    CopyableBlock* b = new (copied.bytes) CopyableBlock(*a);
    EXPECT_EQ(std::memcmp(copied.bytes, original, sizeof original), 0);

    CopyableBlock* c = new (assigned.bytes) CopyableBlock;
    CopyableBlock& result = (*c = *a);
    EXPECT_EQ(&result, c);
    EXPECT_EQ(std::memcmp(assigned.bytes, original, sizeof original), 0);
    EXPECT_EQ(std::memcmp(source.bytes, original, sizeof original), 0);

    a->~CopyableBlock();
    b->~CopyableBlock();
    c->~CopyableBlock();
}

TEST(CopyableBlock, SelfAssignmentAndNoopChangeNothing) {
    Storage storage(41);
    unsigned char original[sizeof storage.bytes];
    std::memcpy(original, storage.bytes, sizeof original);

    CopyableBlock* block = new (storage.bytes) CopyableBlock;
    CopyableBlock& self = *block;
    EXPECT_EQ(&(self = self), block);
    block->noop(-1, 0x7fffffff);
    EXPECT_EQ(std::memcmp(storage.bytes, original, sizeof original), 0);
    block->~CopyableBlock();
}
