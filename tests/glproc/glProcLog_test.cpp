// The loader's own writer: text exactly as given, its own first-write flags.
#include <gtest/gtest.h>

#include "Kestrun/GLProc/glProcLog.h"
#include "Kestrun/Log/LogMessage.h"
#include "tests/support/TempDir.h"

#include <filesystem>

namespace {

using qvtest::readFile;
using qvtest::writeFile;

// The flags live for the whole run, so one test walks through their first and later uses.
TEST(GlProcLogString, WritesTextExactlyWithItsOwnFirstWriteFlags) {
    qvtest::ScopedTempCwd cwd;
    writeFile("Error.txt", "earlier\n");
    writeFile("Data.txt", "earlier data\n");
    writeFile("Test.txt", "earlier test\n");

    logString(1, "no line end");
    logString(1, " -- then one\n");
    EXPECT_EQ(readFile("Error.txt"), "earlier\nno line end -- then one\n");

    logString(3, "test a");
    logString(3, " test b");
    EXPECT_EQ(readFile("Test.txt"), "test a test b");

    logString(2, "data a");
    EXPECT_EQ(readFile("Data.txt"), "data a");
    // This module's writer has flags of its own: its first level-2 message still empties the file.
    logMessage(2, "message");
    EXPECT_EQ(readFile("Data.txt"), "message\n");
    logString(2, "data b");
    EXPECT_EQ(readFile("Data.txt"), "message\ndata b");

    for (int level : {0, 4, -1}) logString(level, "nowhere");
    logString(1, nullptr);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              3);
    EXPECT_EQ(readFile("Error.txt"), "earlier\nno line end -- then one\n");
}

} // namespace
