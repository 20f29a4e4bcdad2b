// The extension test: whole names only, the OpenGL list before the WGL one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Kestrun/Diagnostics/ExtensionSupport.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempDir.h"

TEST(ExtensionListed, WholeNamesOnly) {
    struct {
        const char* list;
        const char* name;
        bool listed;
    } cases[] = {
        {"GL_ARB_multitexture GL_EXT_bgra", "GL_ARB_multitexture", true},
        {"GL_EXT_bgra GL_ARB_multitexture", "GL_ARB_multitexture", true},  // last entry
        {"GL_ARB_multitexture_extra", "GL_ARB_multitexture", false},      // longer name, same start
        {"XGL_ARB_multitexture", "GL_ARB_multitexture", false},           // longer name, same tail
        {"XGL_ARB_multitexture GL_ARB_multitexture", "GL_ARB_multitexture", true},
        {"GL_ARB_multitexture_x GL_ARB_multitexture ", "GL_ARB_multitexture", true},
        {"", "GL_ARB_multitexture", false},
        {nullptr, "GL_ARB_multitexture", false},
        {"GL_A GL_B", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extensionListed(c.list, c.name), c.listed) << (c.list ? c.list : "null") << " / " << c.name;
}

TEST(ExtensionSupport, ExtensionInTheOpenGLListLogsOnlyThatList) {
    qvtest::ScopedTempCwd cwd;
    qvtest::GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    const std::string list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(list.find("GL_ARB_multitexture "), std::string::npos);
    EXPECT_TRUE(isExtensionSupported("GL_ARB_multitexture"));
    const std::string log = qvtest::readFile("Error.txt");
    // One message (the writer keeps at most 4095 characters of it).
    EXPECT_EQ(log.substr(0, 200), list.substr(0, 200));
    EXPECT_EQ(log.find('\n'), std::min(list.size(), size_t{4095}));
    EXPECT_EQ(log.size(), log.find('\n') + 1);
}

TEST(ExtensionSupport, NameOnlyInTheWglListIsFoundAfterBothListsAreLogged) {
    qvtest::ScopedTempCwd cwd;
    qvtest::GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    const std::string glList = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const char* wgl = wglGetExtensionsStringARB(wglGetCurrentDC());
    ASSERT_NE(wgl, nullptr);
    const std::string wglList = wgl;
    ASSERT_TRUE(extensionListed(wglList.c_str(), "WGL_ARB_render_texture"));
    EXPECT_TRUE(isExtensionSupported("WGL_ARB_render_texture"));
    const std::string glLine = glList.substr(0, std::min(glList.size(), size_t{4095})) + "\n";
    EXPECT_EQ(qvtest::readFile("Error.txt"), glLine + wglList + "\n");
    std::filesystem::remove("Error.txt");
    EXPECT_FALSE(isExtensionSupported("WGL_ARB_render"));  // only the start of a listed name
    EXPECT_EQ(qvtest::readFile("Error.txt"), glLine + wglList + "\n");
}
