// Code calls the entries under their published names, whatever order it includes the headers in,
// and those calls go through the table's slots.
#define QV_GLPROC_NO_NAME_MACROS
#include <gtest/gtest.h>

#include "Kestrun/GLProc/glProcTable.h"
#include "tests/glproc/SlotState.h"
#include "tests/glproc/PublishedNames.h"
#include "tests/support/GlTestContext.h"

namespace {

TEST(GlProcPublishedNames, CallsByNameGoThroughTheTable) {
    qvtest::GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    ASSERT_TRUE(QV_AT_RESOLVER(glBlendColor));
    ASSERT_TRUE(QV_AT_RESOLVER(glClientActiveTextureARB));

    EXPECT_FLOAT_EQ(blendRedAfterGlHeaders(0.25f), 0.25f);
    EXPECT_EQ(clientUnitBeforeGlHeaders(GL_TEXTURE1_ARB), GL_TEXTURE1_ARB);

    // The calls resolved the slots, so they went through them.
    EXPECT_FALSE(QV_AT_RESOLVER(glBlendColor));
    EXPECT_FALSE(QV_AT_RESOLVER(glClientActiveTextureARB));
    EXPECT_EQ(clientUnitBeforeGlHeaders(GL_TEXTURE0_ARB), GL_TEXTURE0_ARB);
}

} // namespace
