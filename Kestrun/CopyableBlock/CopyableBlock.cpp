#include "Kestrun/CopyableBlock/CopyableBlock.h"

namespace {

void copyBytes(unsigned char* destination, const unsigned char* source, int count) {
    for (int i = 0; i < count; ++i) destination[i] = source[i];
}

} // namespace

CopyableBlock::CopyableBlock(const CopyableBlock& source) {
    copyBytes(bytes_, source.bytes_, sizeof bytes_);
}

CopyableBlock& CopyableBlock::operator=(const CopyableBlock& source) {
    if (&source != this) copyBytes(bytes_, source.bytes_, sizeof bytes_);
    return *this;
}

void CopyableBlock::noop(int32_t, int32_t) {}
