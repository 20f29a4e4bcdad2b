// The exporter's files appear whole or not at all: staged beside the target, renamed on commit,
// removed when the export ends without one; a file already there stays until the new one is whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "QV_initial_loader/Export/StagedFiles.h"
#include "tests/support/TempDir.h"

namespace {

size_t filesIn(const std::filesystem::path& dir) {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) n += entry.is_regular_file() ? 1 : 0;
    return n;
}

TEST(StagedFiles, CommitReplacesTheTargetsWhole) {
    qvtest::ScopedTempCwd cwd;
    qvtest::writeFile("a.glb", "old");
    {
        StagedFiles files;
        ASSERT_TRUE(files.stage("a.glb", std::string("new bytes")));
        ASSERT_TRUE(files.stage("b.png", std::string("png")));
        EXPECT_EQ(qvtest::readFile("a.glb"), "old");
        EXPECT_FALSE(std::filesystem::exists("b.png"));
        ASSERT_TRUE(files.commit()) << files.why();
    }
    EXPECT_EQ(qvtest::readFile("a.glb"), "new bytes");
    EXPECT_EQ(qvtest::readFile("b.png"), "png");
    EXPECT_EQ(filesIn(cwd.path()), 2u);
}

TEST(StagedFiles, AnExportWithoutCommitLeavesNothingAndKeepsTheOldFile) {
    qvtest::ScopedTempCwd cwd;
    qvtest::writeFile("a.glb", "old");
    {
        StagedFiles files;
        ASSERT_TRUE(files.stage("a.glb", std::string("half")));
        EXPECT_FALSE(files.stage("no/such/folder/b.bin", std::string("x")));
        EXPECT_NE(files.why().find("no/such/folder/b.bin"), std::string::npos);
    }
    EXPECT_EQ(qvtest::readFile("a.glb"), "old");
    EXPECT_EQ(filesIn(cwd.path()), 1u);
}

TEST(StagedFiles, AFailedRenameRemovesTheRest) {
    qvtest::ScopedTempCwd cwd;
    std::filesystem::create_directories("taken/inside");   // a folder where a file should go
    {
        StagedFiles files;
        ASSERT_TRUE(files.stage("taken", std::string("x")));
        ASSERT_TRUE(files.stage("c.bin", std::string("y")));
        EXPECT_FALSE(files.commit());
        EXPECT_NE(files.why().find("taken"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists("c.bin"));
    EXPECT_EQ(filesIn(cwd.path()), 0u);
}

} // namespace
