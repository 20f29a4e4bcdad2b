#pragma once
// A 68-byte value that is only constructed, copied, assigned and destroyed; the class gives its
// bytes no meaning and never reads or writes single ones of them from outside a copy.
#include <cstdint>

class CopyableBlock {
public:
    // Leaves the bytes as the storage held them.
    CopyableBlock() {}
    ~CopyableBlock() {}
    CopyableBlock(const CopyableBlock& source);
    CopyableBlock& operator=(const CopyableBlock& source);

    void noop(int32_t first, int32_t second);

private:
    unsigned char bytes_[68];
};

static_assert(sizeof(CopyableBlock) == 68, "CopyableBlock must stay 68 bytes");
