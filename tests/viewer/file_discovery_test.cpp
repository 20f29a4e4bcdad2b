// Data-file discovery on small trees of empty files: patterns, case, "demo" directories, the
// order of the walk, joining entries to their directory, and freeing the lists.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/Viewer/Startup.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    qvtest::writeFile(file, "");
}

std::vector<std::string> takeList(char** list, LONG count) {
    std::vector<std::string> paths;
    for (LONG i = 0; i < count; ++i) paths.emplace_back(list[i]);
    FreeFilelist(count, &list);
    EXPECT_EQ(list, nullptr);
    return paths;
}

std::vector<std::string> listDirectory(const std::string& dir, const char* pattern) {
    char** list = nullptr;
    LONG count = GetDirectoryFilelist(dir.c_str(), pattern, &list);
    return takeList(list, count);
}

std::vector<std::string> walk(const std::string& dataDir, const char* extension, bool wantFiles) {
    char** list = nullptr;
    LONG count = GetQV2DirectoryFilelist(dataDir.c_str(), extension, &list, wantFiles);
    return takeList(list, count);
}

using Paths = std::vector<std::string>;

TEST(DirectoryFilelist, PatternsMatchInNameOrderAndJoinWithASeparator) {
    qvtest::ScopedTempCwd cwd;
    const std::string dir = (cwd.path() / "q3").string();
    for (const char* name : {"bg02.arc", "BG01.ARC", "bgx.txt", "chr01.arc", "xbg03.arc"}) touch(dir + "/" + name);

    struct Case {
        const char* name;
        std::string dir;
        const char* pattern;
        Paths expected;
    };
    const Case cases[] = {
        {"trailing separator", dir + "/", "bg*.arc", {dir + "/BG01.ARC", dir + "/bg02.arc"}},
        {"no trailing separator gets one", dir, "bg*.arc", {dir + "/BG01.ARC", dir + "/bg02.arc"}},
        {"other prefix", dir + "/", "chr*.arc", {dir + "/chr01.arc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listDirectory(c.dir, c.pattern), c.expected);
    }
    EXPECT_EQ(GetDirectoryFilelist((dir + "/").c_str(), "*.arc", nullptr), 4);
}

TEST(DirectoryFilelist, NothingFoundLeavesTheListAndLogs) {
    qvtest::ScopedTempCwd cwd;
    fs::create_directories(cwd.path() / "empty");
    char* sentinel[1] = {nullptr};
    for (const std::string& dir : {(cwd.path() / "empty/").string(), (cwd.path() / "missing/").string()}) {
        SCOPED_TRACE(dir);
        char** list = sentinel;
        EXPECT_EQ(GetDirectoryFilelist(dir.c_str(), "*.bin", &list), 0);
        EXPECT_EQ(list, sentinel);
    }
    EXPECT_NE(qvtest::readFile(cwd.path() / "Error.txt")
                  .find("GetDirectoryFilelist( ) - ERROR: Unable to find any files that match the search path [" +
                        (cwd.path() / "empty/").string() + "*.bin]"),
              std::string::npos);
}

TEST(QV2DirectoryWalk, ListsDirectoriesHoldingAMatchOnceInWalkOrder) {
    qvtest::ScopedTempCwd cwd;
    const std::string data = (cwd.path() / "data").string();
    touch(data + "/0first/deep/m1.map");   // met before a.map: its directories come first
    touch(data + "/0first/m0.map");
    touch(data + "/a.map");
    touch(data + "/y/late.map");           // met after a.map: never visited
    touch(data + "/b/A.MAP");              // case differs: no match
    touch(data + "/b/b.map.bak");
    touch(data + "/b/dummy.map/z.map");    // a directory named like a map is walked into
    touch(data + "/.hidden/h.map");
    touch(data + "/c/model.mdl");

    // Walk order is name order: "0first" < "a.map" < "b" < "c" < "y", so the scan of data/
    // stops at a.map before b, c and y.
    EXPECT_EQ(walk(data + "/", ".map", false), (Paths{data + "/0first/deep/", data + "/0first/", data + "/"}));
    EXPECT_EQ(walk(data + "/b", ".map", false), (Paths{data + "/b/dummy.map/"}));
    EXPECT_EQ(walk(data, ".mdl", false), (Paths{data + "/c/"}));
}

TEST(QV2DirectoryWalk, ListsEveryFileOutsideDemoDirectoriesDepthFirst) {
    qvtest::ScopedTempCwd cwd;
    const std::string data = (cwd.path() / "data").string();
    touch(data + "/a.anm");
    touch(data + "/chr/red/red.anm");
    touch(data + "/chr/blue.anm");
    touch(data + "/demo/skip.anm");
    touch(data + "/demo2/skip.anm");
    touch(data + "/Demo/kept.anm");
    touch(data + "/z.anm");
    touch(data + "/z.anm.old");

    EXPECT_EQ(walk(data, ".anm", true), (Paths{data + "/a.anm", data + "/chr/blue.anm", data + "/chr/red/red.anm",
                                              data + "/Demo/kept.anm", data + "/z.anm"}));
}

TEST(QV2DirectoryWalk, FollowsLinksToDirectoriesOnceWithoutLooping) {
    qvtest::ScopedTempCwd cwd;
    const std::string data = (cwd.path() / "data").string();
    const std::string outside = (cwd.path() / "outside").string();
    touch(data + "/real/r.map");
    touch(data + "/real/r.anm");
    touch(outside + "/o.map");
    touch(outside + "/o.anm");
    fs::create_directory_symlink(data + "/real", data + "/a_alias");  // met before real itself
    fs::create_directory_symlink(data, data + "/loop");
    fs::create_directory_symlink(data, data + "/real/up");
    fs::create_directory_symlink(outside, data + "/out.map");         // a directory, named like a map
    fs::create_symlink(outside + "/o.anm", data + "/zz.anm");         // a link to a file is a file

    EXPECT_EQ(walk(data, ".map", false), (Paths{data + "/a_alias/", data + "/out.map/"}));
    EXPECT_EQ(walk(data, ".anm", true), (Paths{data + "/a_alias/r.anm", data + "/out.map/o.anm", data + "/zz.anm"}));
}

// Other programs' files are reached through the kernel's trees: /proc/<pid>/cwd is every process's
// working directory. The walk enters none of them, by whatever link, so it opens no file there:
// the only directory it enters is the one real one, and the test's own working directory, which
// /proc/self/cwd names and which holds a map, is never listed.
TEST(QV2DirectoryWalk, EntersNoKernelTreeByAnyLink) {
    qvtest::ScopedTempCwd cwd;
    const std::string data = (cwd.path() / "data").string();
    touch(cwd.path() / "elsewhere/other.map");
    touch(cwd.path() / "elsewhere/other.anm");
    touch(data + "/real/r.map");
    touch(data + "/real/r.anm");
    fs::create_directory_symlink("/proc/self/cwd", data + "/cwd_link");
    fs::create_directory_symlink("/proc", data + "/proc_link");
    fs::create_directory_symlink("/proc/self/root", data + "/root_of_a_process");
    fs::create_directory_symlink("/sys", data + "/sys_link");
    fs::create_directory_symlink("/dev", data + "/dev_link");
    fs::create_directory_symlink("/run", data + "/run_link");
    fs::create_directory_symlink("chain_two", data + "/chain_one");
    fs::create_directory_symlink("real/../cwd_link", data + "/chain_two");
    fs::create_directory_symlink("../../../../../../../../../../proc/self/cwd", data + "/real/up_and_in");

    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    WalkProgress progress{"walking", std::chrono::steady_clock::duration::zero(), out};
    setWalkProgress(&progress);
    EXPECT_EQ(walk(data, ".map", false), (Paths{data + "/real/"}));
    EXPECT_EQ(walk(data, ".anm", true), (Paths{data + "/real/r.anm"}));
    setWalkProgress(nullptr);
    EXPECT_EQ(progress.directories, 2);  // real/, once per walk
    std::fclose(out);
}

TEST(QV2DirectoryWalk, LeavesOutPathsTooLongForTheLoaders) {
    qvtest::ScopedTempCwd cwd;
    const std::string data = (cwd.path() / "data").string();
    const std::string longName(200, 'n');
    touch(data + "/short/s.anm");
    touch(data + "/" + longName + "/" + longName + "/" + longName + "/far.anm");
    const Paths found = walk(data, ".anm", true);
    EXPECT_EQ(found, (Paths{data + "/short/s.anm"}));
}

TEST(QV2DirectoryWalk, EmptyTreeGivesNoList) {
    qvtest::ScopedTempCwd cwd;
    fs::create_directories(cwd.path() / "data");
    char** list = nullptr;
    EXPECT_EQ(GetQV2DirectoryFilelist((cwd.path() / "data/").c_str(), ".map", &list, false), 0);
    EXPECT_EQ(list, nullptr);
}

std::string readStream(FILE* stream) {
    std::string text;
    std::rewind(stream);
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) text += static_cast<char>(c);
    return text;
}

// With no interval, every directory entered gets its line: the count is that of the walk, links
// walked once included, and across the three walks of the start.
TEST(QV2DirectoryWalk, ProgressCountsEveryDirectoryEntered) {
    qvtest::ScopedTempCwd cwd;
    const std::string data = (cwd.path() / "data").string();
    touch(data + "/a/b/x.map");
    touch(data + "/c/y.anm");
    fs::create_directory_symlink(data + "/a", data + "/link");
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    WalkProgress progress{"walking", std::chrono::steady_clock::duration::zero(), out};
    setWalkProgress(&progress);
    walk(data, ".map", false);
    walk(data, ".anm", true);
    setWalkProgress(nullptr);
    walk(data, ".map", false);
    EXPECT_EQ(progress.directories, 6);
    EXPECT_EQ(readStream(out), "walking: 1 directories walked\nwalking: 2 directories walked\n"
                               "walking: 3 directories walked\nwalking: 4 directories walked\n"
                               "walking: 5 directories walked\nwalking: 6 directories walked\n");
    std::fclose(out);
}

TEST(QV2DirectoryWalk, ProgressWaitsForItsInterval) {
    qvtest::ScopedTempCwd cwd;
    const std::string data = (cwd.path() / "data").string();
    touch(data + "/a/b/x.map");
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    WalkProgress progress{"walking", std::chrono::hours(1), out};
    setWalkProgress(&progress);
    walk(data, ".map", false);
    setWalkProgress(nullptr);
    EXPECT_EQ(progress.directories, 2);
    EXPECT_EQ(readStream(out), "");
    std::fclose(out);
}

TEST(RootSearch, AnUnsetDataDirectoryIsAnnounced) {
    struct Case {
        const char* dataDir;
        const char* line;
    };
    const Case cases[] = {
        {"", "searching / for edition-2 data: set o_qv2_data_dir in default.cfg\n"},
        {"/", ""},
        {"/games/q2/", ""},
        {" ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.dataDir + "]");
        FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(announceRootSearch(2, "o_qv2_data_dir", c.dataDir, out), c.line[0] != '\0');
        EXPECT_EQ(readStream(out), c.line);
        std::fclose(out);
    }
}

TEST(FreeFilelist, EmptyListAndSecondCallDoNothing) {
    char** list = nullptr;
    FreeFilelist(0, &list);
    EXPECT_EQ(list, nullptr);

    qvtest::ScopedTempCwd cwd;
    touch(cwd.path() / "q4/one.bin");
    LONG count = GetDirectoryFilelist((cwd.path() / "q4/").c_str(), "*.bin", &list);
    ASSERT_EQ(count, 1);
    FreeFilelist(count, &list);
    EXPECT_EQ(list, nullptr);
    FreeFilelist(count, &list);
    EXPECT_EQ(list, nullptr);
}

} // namespace
