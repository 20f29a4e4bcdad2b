#include "tools/fuzz_seeds/FuzzSeeds.h"
#include "tools/writers/TgaWriter.h"

namespace {

// The target's first byte chooses its options (bit 0 tracing, bits 1 and 2 the greyscale choice);
// the file follows.
std::vector<uint8_t> withOptions(uint8_t options, const std::vector<uint8_t>& file) {
    return fuzzInput({options}, {&file});
}

} // namespace

FuzzSeedList tgaFuzzSeeds() {
    return {
        withOptions(0, tgaFileBytes(4, 3, 32, false, false)),
        withOptions(1, tgaFileBytes(4, 3, 24, true, false)),
        withOptions(0, tgaFileBytes(2, 2, 32, true, true)),
        withOptions(4, [] {
            ByteWriter grey;
            writeTgaHeader(grey, 3, 4, 4, 8, false);
            for (int i = 0; i < 16; ++i) grey.u8(static_cast<uint8_t>(16 * i));
            return grey.data();
        }()),
    };
}
