// The batch layout the writer produces, read back through the records: segment distances and the
// two places pixel data can start.
#include <gtest/gtest.h>

#include <cstring>

#include "QV_initial_loader/QV3_Loader/TextureBatchRecords.h"
#include "tools/writers/QV3TextureBatchWriter.h"

TEST(TextureBatchLayout, SegmentsFollowTheirSizesAndPixelsStartBehindTheHeaderOrTheGap) {
    QV3TexImage plain = qv3UniformTexture32(4, 2, 1, 2, 3, 4);
    plain.endFiller = 12;
    QV3TexImage gapped = qv3UniformTexture16(2, 2, 0x7C00);
    gapped.gapBeforePixels = true;
    const std::vector<uint8_t> bytes = qv3TexBatchBytes({plain, gapped});

    qv3_tex_batch_header batch;
    std::memcpy(&batch, bytes.data(), sizeof batch);
    EXPECT_EQ(batch.texBatchSegMarker, -1);
    EXPECT_EQ(batch.texBatchHeaderSize, 32);
    EXPECT_EQ(batch.numBatchedTex, 2);
    EXPECT_EQ(batch.texBatchSize, static_cast<int32_t>(bytes.size()));

    qv3_tex_sub_header first, second;
    std::memcpy(&first, bytes.data() + 32, sizeof first);
    EXPECT_EQ(first.width, 4);
    EXPECT_EQ(first.bpp, 32);
    EXPECT_EQ(first.texSize, 32);
    EXPECT_EQ(first.texHeaderSegSize, 96 + 32 + 12);
    EXPECT_EQ(bytes[32 + 96], 1);   // blue of pixel 0, right behind the sub header

    const size_t second_at = 32 + static_cast<size_t>(first.texHeaderSegSize);
    std::memcpy(&second, bytes.data() + second_at, sizeof second);
    EXPECT_EQ(second.bpp, 16);
    EXPECT_EQ(second.texHeaderSegSize - second.texSize, kTexGapSegmentExtra);
    EXPECT_EQ(bytes[second_at + 128 + 1], 0x7C);
    EXPECT_EQ(bytes.size(), second_at + static_cast<size_t>(second.texHeaderSegSize));
}
