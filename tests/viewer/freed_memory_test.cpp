// The memory a release frees stays for the next load up to its bound, counted in page faults:
// a load repeated after its release touches no fresh page, and freed memory above the bound goes
// back to the system (touching it again faults every page in), below it stays. The optimised
// build only: the sanitizer's allocator keeps freed memory by rules of its own.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/Viewer/FreedMemory.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3ArcWriter.h"

namespace {

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

long pagesOf(size_t bytes) { return static_cast<long>(bytes / static_cast<size_t>(sysconf(_SC_PAGESIZE))); }

class FreedMemory : public ::testing::Test {
protected:
    static void SetUpTestSuite() { keepFreedMemoryForNextLoads(); }

    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory by rules of its own";
#endif
    }
};

// An actor whose vertex array (38 MB) the C library would map on its own and unmap at its release.
TEST_F(FreedMemory, ALoadRepeatedAfterItsReleaseTouchesNoFreshPage) {
    QV3ArcWriter arc;
    arc.addItem(qv3ActorItemBytes(qv3DenseModel(7, 60, 800000)), 0x180000);
    const std::vector<uint8_t> file = arc.bytes();
    const auto faultsOfALoad = [&file] {
        RecordReader in;
        in.openMemory(file.data(), file.size());
        const long before = minorFaults();
        {
            QV3_Actor actor;   // released at the end of the block, as a SHIFT step releases it
            EXPECT_TRUE(actor.loadModelFrom(in, "freed.arc", 0, ActorTextures::DecodeOnly));
        }
        returnFreedMemoryOverBound();   // as the frame after a key's action does
        return minorFaults() - before;
    };
    faultsOfALoad();
    const long repeated = faultsOfALoad();
    EXPECT_LT(repeated, pagesOf(file.size()) / 100) << "of " << pagesOf(file.size()) << " pages";
}

// Blocks of 1 MiB, every page written, freed below a small block that stays, so the heap cannot
// give them back by shrinking; then the same blocks again.
TEST_F(FreedMemory, FreedMemoryAboveTheBoundGoesBackAndBelowItStays) {
    const struct {
        size_t mebibytes;
        bool kept;
    } cases[] = {{64, true}, {(kFreedMemoryKept >> 20) + 64, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mebibytes << " MiB freed");
        const size_t bytes = c.mebibytes << 20;
        std::vector<std::unique_ptr<char[]>> blocks;
        const auto writeBlocks = [&] {
            for (size_t i = 0; i < c.mebibytes; ++i) {
                blocks.emplace_back(new char[size_t{1} << 20]);
                std::memset(blocks.back().get(), 1, size_t{1} << 20);
            }
        };
        writeBlocks();
        const std::unique_ptr<char[]> above(new char[64]);
        blocks.clear();
        EXPECT_GE(freedMemoryResident(), bytes - bytes / 10);
        returnFreedMemoryOverBound();
        EXPECT_EQ(freedMemoryResident() >= bytes - bytes / 10, c.kept) << freedMemoryResident() << " bytes resident";
        const long before = minorFaults();
        writeBlocks();
        const long faults = minorFaults() - before;
        if (c.kept) EXPECT_LT(faults, pagesOf(bytes) / 100);
        else EXPECT_GT(faults, pagesOf(bytes) / 2);
        blocks.clear();
        returnFreedMemoryOverBound();
    }
}

// The bound itself, in every build: 256 MiB freed stays, a byte more goes back.
TEST(FreedMemoryBound, TheBoundKeeps256MiBAndReturnsAByteMore) {
    EXPECT_EQ(kFreedMemoryKept, size_t{256} << 20);
    EXPECT_FALSE(freedMemoryOverBound(0));
    EXPECT_FALSE(freedMemoryOverBound(kFreedMemoryKept));
    EXPECT_TRUE(freedMemoryOverBound(kFreedMemoryKept + 1));
}

} // namespace
