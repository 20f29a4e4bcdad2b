// The table itself: every entry in its slot, under its registry name, with the registry's
// parameter list and the failure result its published result type calls for.
#include <gtest/gtest.h>

#include "Kestrun/GLProc/glProcResolver.h"
#include "Kestrun/GLProc/glProcTable.h"
#include "tests/glproc/RegistrySignatures.h"
#include "tests/glproc/SlotSignature.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

struct SlotName {
    size_t slot;
    const char* name;
};

// The first and last slot of each group of entries, and every slot the system calls.
const SlotName kAnchorSlots[] = {
    {0, "glBlendColor"}, {37, "glCopyTexSubImage3D"}, {38, "glActiveTexture"},
    {83, "glGetCompressedTexImage"}, {84, "glBlendFuncSeparate"}, {128, "glWindowPos3sv"},
    {129, "glGenQueries"}, {147, "glGetBufferPointerv"}, {148, "glActiveTextureARB"},
    {149, "glClientActiveTextureARB"}, {187, "glCompressedTexImage3DARB"},
    {188, "glCompressedTexImage2DARB"}, {227, "glVertexAttrib1dARB"}, {228, "glVertexAttrib1dvARB"},
    {266, "glProgramStringARB"}, {267, "glBindProgramARB"}, {268, "glDeleteProgramsARB"},
    {269, "glGenProgramsARB"}, {272, "glProgramEnvParameter4fARB"},
    {276, "glProgramLocalParameter4fARB"}, {307, "glGetQueryObjectuivARB"},
    {308, "glDeleteObjectARB"}, {347, "glBindAttribLocationARB"}, {348, "glGetActiveAttribARB"},
    {349, "glGetAttribLocationARB"}, {350, "glBlendColorEXT"}, {389, "glCopyColorTableSGI"},
    {390, "glGetColorTableSGI"}, {429, "glPointParameterfvEXT"}, {430, "glPointParameterfSGIS"},
    {469, "glLockArraysEXT"}, {470, "glUnlockArraysEXT"}, {509, "glSecondaryColor3bEXT"},
    {510, "glSecondaryColor3bvEXT"}, {549, "glBinormal3fvEXT"}, {550, "glBinormal3iEXT"},
    {589, "glTexCoord2fColor3fVertex3fvSUN"}, {590, "glTexCoord2fNormal3fVertex3fSUN"},
    {629, "glGetCombinerOutputParameterivNV"}, {630, "glGetFinalCombinerInputParameterfvNV"},
    {669, "glSamplePatternEXT"}, {670, "glTextureColorMaskSGIS"}, {709, "glProgramParameter4fvNV"},
    {710, "glProgramParameters4dvNV"}, {749, "glVertexAttribs3svNV"}, {750, "glVertexAttribs4dvNV"},
    {789, "glGenVertexShadersEXT"}, {790, "glDeleteVertexShaderEXT"}, {829, "glVertexStream1svATI"},
    {830, "glVertexStream1iATI"}, {869, "glNormalStream3dvATI"},
    {870, "glClientActiveVertexStreamATI"}, {909, "glProgramNamedParameter4dNV"},
    {910, "glProgramNamedParameter4fvNV"}, {949, "glVertexAttrib1hvNV"},
    {950, "glVertexAttrib2hNV"}, {973, "glAddSwapHintRectWIN"}, {974, "wglCreateBufferRegionARB"},
    {978, "wglGetExtensionsStringARB"}, {979, "wglGetPixelFormatAttribivARB"},
    {981, "wglChoosePixelFormatARB"}, {984, "wglCreatePbufferARB"}, {985, "wglGetPbufferDCARB"},
    {986, "wglReleasePbufferDCARB"}, {987, "wglDestroyPbufferARB"}, {988, "wglQueryPbufferARB"},
    {989, "wglBindTexImageARB"}, {990, "wglReleaseTexImageARB"}, {991, "wglSetPbufferAttribARB"},
    {1013, "wglSwapBuffersMscOML"}, {1014, "wglSwapLayerBuffersMscOML"},
    {1046, "wglQueryFrameTrackingI3D"},
};

// Entries whose failed lookup yields GL_FALSE.
const char* const kBooleanEntries[] = {
    "glIsQuery", "glIsBuffer", "glUnmapBuffer", "glIsProgramARB", "glIsBufferARB",
    "glUnmapBufferARB", "glIsQueryARB", "glAreTexturesResidentEXT", "glIsTextureEXT",
    "glIsAsyncMarkerSGIX", "glIsFenceNV", "glTestFenceNV", "glAreProgramsResidentNV",
    "glIsProgramNV", "glIsObjectBufferATI", "glIsVariantEnabledEXT", "glIsOcclusionQueryNV",
    "glIsFenceAPPLE", "glTestFenceAPPLE", "glTestObjectAPPLE", "glIsVertexArrayAPPLE",
    "wglCreateDisplayColorTableEXT", "wglLoadDisplayColorTableEXT",
    "wglBindDisplayColorTableEXT",
};

// Entries whose failed lookup yields a zero 32-bit value, handle or pointer.
const char* const kValueEntries[] = {
    "glMapBuffer", "glMapBufferARB", "glGetHandleARB", "glCreateShaderObjectARB",
    "glCreateProgramObjectARB", "glGetUniformLocationARB", "glGetAttribLocationARB",
    "glGetInstrumentsSGIX", "glPollInstrumentsSGIX", "glFinishAsyncSGIX", "glPollAsyncSGIX",
    "glGenAsyncMarkersSGIX", "glGenFragmentShadersATI", "glNewObjectBufferATI",
    "glGenVertexShadersEXT", "glGenSymbolsEXT", "glBindLightParameterEXT",
    "glBindMaterialParameterEXT", "glBindTexGenParameterEXT", "glBindTextureUnitParameterEXT",
    "glBindParameterEXT", "glMapObjectBufferATI", "wglCreateBufferRegionARB",
    "wglSaveBufferRegionARB", "wglRestoreBufferRegionARB", "wglGetExtensionsStringARB",
    "wglGetPixelFormatAttribivARB", "wglGetPixelFormatAttribfvARB", "wglChoosePixelFormatARB",
    "wglMakeContextCurrentARB", "wglGetCurrentReadDCARB", "wglCreatePbufferARB",
    "wglGetPbufferDCARB", "wglReleasePbufferDCARB", "wglDestroyPbufferARB",
    "wglQueryPbufferARB", "wglBindTexImageARB", "wglReleaseTexImageARB",
    "wglSetPbufferAttribARB", "wglGetExtensionsStringEXT", "wglMakeContextCurrentEXT",
    "wglGetCurrentReadDCEXT", "wglCreatePbufferEXT", "wglGetPbufferDCEXT",
    "wglReleasePbufferDCEXT", "wglDestroyPbufferEXT", "wglQueryPbufferEXT",
    "wglGetPixelFormatAttribivEXT", "wglGetPixelFormatAttribfvEXT", "wglChoosePixelFormatEXT",
    "wglSwapIntervalEXT", "wglGetSwapIntervalEXT", "wglAllocateMemoryNV", "wglGetSyncValuesOML",
    "wglGetMscRateOML", "wglWaitForMscOML", "wglWaitForSbcOML",
    "wglGetDigitalVideoParametersI3D", "wglSetDigitalVideoParametersI3D",
    "wglGetGammaTableParametersI3D", "wglSetGammaTableParametersI3D", "wglGetGammaTableI3D",
    "wglSetGammaTableI3D", "wglEnableGenlockI3D", "wglDisableGenlockI3D",
    "wglIsEnabledGenlockI3D", "wglGenlockSourceI3D", "wglGetGenlockSourceI3D",
    "wglGenlockSourceEdgeI3D", "wglGetGenlockSourceEdgeI3D", "wglGenlockSampleRateI3D",
    "wglGetGenlockSampleRateI3D", "wglGenlockSourceDelayI3D", "wglGetGenlockSourceDelayI3D",
    "wglQueryGenlockMaxSourceDelayI3D", "wglCreateImageBufferI3D", "wglDestroyImageBufferI3D",
    "wglAssociateImageBufferEventsI3D", "wglReleaseImageBufferEventsI3D",
    "wglEnableFrameLockI3D", "wglDisableFrameLockI3D", "wglIsEnabledFrameLockI3D",
    "wglQueryFrameLockMasterI3D", "wglGetFrameUsageI3D", "wglBeginFrameTrackingI3D",
    "wglEndFrameTrackingI3D", "wglQueryFrameTrackingI3D",
};

// Entries whose failed lookup yields the 64-bit value 0.
const char* const kInteger64Entries[] = {
    "wglSwapBuffersMscOML", "wglSwapLayerBuffersMscOML",
};
struct SlotFacts {
    std::string name;
    GlProcResultKind kind;
    std::string signature;
};

// Each slot as the table declares it (the entry's name stands for its slot here).
std::vector<SlotFacts> declaredSlots() {
    return {
#define QV_GLPROC_ENTRY(name, type) \
    {#name, glProcFunction<type>::kind, SlotSignature<type>::text()},
#include "Kestrun/GLProc/glProcEntries.inc"
#undef QV_GLPROC_ENTRY
    };
}

TEST(GlProcTable, EntriesSitInTheirSlots) {
    const std::vector<SlotFacts> slots = declaredSlots();
    ASSERT_EQ(slots.size(), 1047u);
    ASSERT_EQ(glProcSlotCount, 1047u);
    for (const SlotName& anchor : kAnchorSlots) {
        EXPECT_EQ(slots[anchor.slot].name, anchor.name) << "slot " << anchor.slot;
        EXPECT_STREQ(glProcEntryName(anchor.slot), anchor.name) << "slot " << anchor.slot;
    }
    EXPECT_EQ(glProcEntryName(glProcSlotCount), nullptr);

    std::set<std::string> distinct;
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        EXPECT_EQ(slots[slot].name, glProcEntryName(slot));
        EXPECT_TRUE(distinct.insert(slots[slot].name).second) << slots[slot].name << " twice";
        const bool wgl = slots[slot].name.rfind("wgl", 0) == 0;
        EXPECT_EQ(wgl, slot >= 974) << slots[slot].name << " in slot " << slot;
    }
    EXPECT_EQ(glProcSlot_glActiveTextureARB, 148u);
    EXPECT_EQ(glProcSlot_wglSwapBuffersMscOML, 1013u);
}

TEST(GlProcTable, FailureResultFollowsThePublishedResultType) {
    auto listed = [](const auto& names, const std::string& name) {
        return std::find(std::begin(names), std::end(names), name) != std::end(names);
    };
    size_t counts[4] = {};
    for (const SlotFacts& slot : declaredSlots()) {
        GlProcResultKind expected = GlProcResultKind::None;
        if (listed(kBooleanEntries, slot.name)) expected = GlProcResultKind::Boolean;
        if (listed(kValueEntries, slot.name)) expected = GlProcResultKind::Value;
        if (listed(kInteger64Entries, slot.name)) expected = GlProcResultKind::Integer64;
        EXPECT_EQ(slot.kind, expected) << slot.name;
        ++counts[static_cast<int>(slot.kind)];
    }
    EXPECT_EQ(counts[static_cast<int>(GlProcResultKind::None)], 934u);
    EXPECT_EQ(counts[static_cast<int>(GlProcResultKind::Boolean)], 24u);
    EXPECT_EQ(counts[static_cast<int>(GlProcResultKind::Value)], 87u);
    EXPECT_EQ(counts[static_cast<int>(GlProcResultKind::Integer64)], 2u);
}

TEST(GlProcTable, EverySlotHasTheRegistrysParameterList) {
    RegistrySignatures registry = readRegistrySignatures("/usr/share/khronos-api/gl.xml");
    RegistrySignatures wgl = readRegistrySignatures("/usr/share/khronos-api/wgl.xml");
    ASSERT_GT(registry.byName.size(), 1000u) << "khronos-api's gl.xml is missing";
    ASSERT_GT(wgl.byName.size(), 50u) << "khronos-api's wgl.xml is missing";
    registry.byName.merge(wgl.byName);
    registry.unknownTypes.merge(wgl.unknownTypes);
    // The Windows swap-hint entry left the registry; its published prototype is
    // void glAddSwapHintRectWIN(GLint x, GLint y, GLsizei width, GLsizei height).
    registry.byName.emplace("glAddSwapHintRectWIN", "v(4444)");

    for (const SlotFacts& slot : declaredSlots()) {
        auto published = registry.byName.find(slot.name);
        if (published == registry.byName.end()) {
            ADD_FAILURE() << slot.name << " is not in the registry";
            continue;
        }
        EXPECT_EQ(slot.signature, published->second)
            << slot.name << (registry.unknownTypes.count(slot.name)
                                 ? " (unclassified: " + registry.unknownTypes[slot.name] + ")"
                                 : std::string());
    }
}

} // namespace
