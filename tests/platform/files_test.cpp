#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct Listed {
    std::string name;
    bool directory;
};

std::vector<Listed> list(const std::string& pattern) {
    std::vector<Listed> found;
    WIN32_FIND_DATAA data{};
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        found.push_back({data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(search, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    return found;
}

std::vector<std::string> names(const std::vector<Listed>& listed) {
    std::vector<std::string> out;
    for (const Listed& l : listed) out.push_back(l.name);
    return out;
}

} // namespace

TEST(Wildcards, MatchIgnoringCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"bg*.arc", "BG01.ARC", true}, {"bg*.arc", "bg.arc", true},     {"bg*.arc", "bg01.arcx", false},
        {"bg*.arc", "xbg01.arc", false}, {"*", "", true},               {"*", ".", true},
        {"*.bin", "model.BIN", true},  {"*.bin", "model.bin.bak", false}, {"?.map", "a.map", true},
        {"?.map", "ab.map", false},    {"a*b*c", "aXbYbZc", true},        {"a*b*c", "aXbYbZ", false},
        {"chr*.arc", "CHRPL.arc", true}, {"", "x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qvplatform::matchesWildcardIgnoringCase(c.pattern, c.name), c.matches)
            << c.pattern << " vs " << c.name;
}

TEST(FindFiles, PatternOfOtherCaseListsInNameOrder) {
    qvtest::ScopedTempCwd cwd;
    for (const char* name : {"bg02.arc", "BG01.ARC", "Bg10.Arc", "chr01.arc", "bg03.txt"})
        qvtest::writeFile(cwd.path() / name, "x");
    EXPECT_EQ(names(list((cwd.path() / "bg*.arc").string())),
              (std::vector<std::string>{"BG01.ARC", "bg02.arc", "Bg10.Arc"}));
    // A backslash separates nothing: the file calls that open what is found read it as a name.
    EXPECT_TRUE(list(cwd.path().string() + "\\CHR*.ARC").empty());
    EXPECT_EQ(names(list(cwd.path().string() + "/CHR*.ARC")), std::vector<std::string>{"chr01.arc"});
    EXPECT_EQ(names(list("bg0?.*")), (std::vector<std::string>{"BG01.ARC", "bg02.arc", "bg03.txt"}));
}

TEST(FindFiles, DirectoriesAndLinksAreMarkedAndDotEntriesListed) {
    qvtest::ScopedTempCwd cwd;
    fs::create_directory(cwd.path() / "maps");
    qvtest::writeFile(cwd.path() / "a.map", "abc");
    fs::create_directory_symlink(cwd.path(), cwd.path() / "loop");
    fs::create_symlink(cwd.path() / "a.map", cwd.path() / "filelink");
    fs::create_symlink(cwd.path() / "missing", cwd.path() / "dangling");
    std::vector<std::string> found;
    WIN32_FIND_DATAA data{};
    HANDLE search = FindFirstFileA((cwd.path() / "*").string().c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        const DWORD a = data.dwFileAttributes;
        found.push_back(std::string(data.cFileName) + ((a & FILE_ATTRIBUTE_DIRECTORY) ? " dir" : " file") +
                        ((a & FILE_ATTRIBUTE_REPARSE_POINT) ? " link" : "") + " " +
                        std::to_string(data.nFileSizeLow));
    } while (FindNextFileA(search, &data));
    FindClose(search);
    // A link is what it points to, marked as a link: a directory link is walked like a directory.
    EXPECT_EQ(found, (std::vector<std::string>{". dir 0", ".. dir 0", "a.map file 3", "dangling file link 0",
                                               "filelink file link 3", "loop dir link 0", "maps dir 0"}));

    qvplatform::FileIdentity direct, throughLink, other;
    ASSERT_TRUE(qvplatform::identifyFile(cwd.path().c_str(), direct));
    ASSERT_TRUE(qvplatform::identifyFile((cwd.path() / "loop").c_str(), throughLink));
    ASSERT_TRUE(qvplatform::identifyFile((cwd.path() / "maps").c_str(), other));
    EXPECT_FALSE(direct < throughLink || throughLink < direct) << "one directory, two paths";
    EXPECT_TRUE(direct < other || other < direct);
    EXPECT_FALSE(qvplatform::identifyFile((cwd.path() / "dangling").c_str(), other));
}

TEST(FindFiles, NothingFoundIsAnInvalidHandle) {
    qvtest::ScopedTempCwd cwd;
    WIN32_FIND_DATAA data{};
    EXPECT_EQ(FindFirstFileA((cwd.path() / "*.bin").string().c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileA((cwd.path() / "missing" / "*").string().c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(FindNextFileA(INVALID_HANDLE_VALUE, &data));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST(FindFiles, SizeOfAFileIsReported) {
    qvtest::ScopedTempCwd cwd;
    qvtest::writeFile(cwd.path() / "data.bin", std::string(1234, 'x'));
    WIN32_FIND_DATAA data{};
    HANDLE search = FindFirstFileA("data.bin", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 1234u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    FindClose(search);
}
