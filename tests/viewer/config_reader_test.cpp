// The default.cfg reader: keys by prefix, limits, clamps, separators and line ends, and the
// generic file that WriteDefaultConfig writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"

namespace {

struct ReadResult {
    bool opened;
    float zdist;
    std::string errors; // Error.txt
};

ReadResult readConfigText(const std::string& text) {
    qvtest::ScopedTempCwd cwd;
    qvtest::writeFile(cwd.path() / "default.cfg", text);
    resetConfigDefaults();
    ReadResult result{};
    result.opened = ReadConfig(result.zdist);
    result.errors = qvtest::readFile(cwd.path() / "Error.txt");
    return result;
}

using qvtest::contains;

struct ReaderCase {
    const char* name;
    std::string text;
    std::function<void(const ReadResult&)> check;
};

const std::string kInvalid = "ERROR: Config File Line Appears to be invalid";
const std::string kUnknown = "not recognized";

class ConfigReader : public ::testing::Test {
protected:
    void TearDown() override { resetConfigDefaults(); }
};

TEST_F(ConfigReader, LinesSetTheirSettings) {
    const std::vector<ReaderCase> cases = {
        {"longer key compared first", "o_debug_render 1\n",
         [](const ReadResult&) {
             EXPECT_TRUE(o_debug_render);
             EXPECT_FALSE(o_debug);
         }},
        {"exact key", "o_debug 1\n",
         [](const ReadResult&) {
             EXPECT_TRUE(o_debug);
             EXPECT_FALSE(o_debug_render);
         }},
        {"key with a suffix matches its prefix", "o_debugX 1\nd_zdist2 300\n",
         [](const ReadResult& r) {
             EXPECT_TRUE(o_debug);
             EXPECT_FLOAT_EQ(r.zdist, 300.0f);
         }},
        {"shortened key is unknown", "o_deb 1\n",
         [](const ReadResult& r) {
             EXPECT_FALSE(o_debug);
             EXPECT_TRUE(contains(r.errors, "Config command 'o_deb' not recognized"));
         }},
        {"comments and blank lines are silent", "   # indented comment\n   \n\t\n\n#x y\n",
         [](const ReadResult& r) { EXPECT_EQ(r.errors, ""); }},
        {"tab separates like a blank, blanks stay in the value", "o_qv2_data_dir\t/opt/Program Files/q2/\n",
         [](const ReadResult& r) {
             EXPECT_STREQ(o_qv2_data_dir, "/opt/Program Files/q2/");
             EXPECT_FALSE(contains(r.errors, kInvalid));
         }},
        {"mixed separator run", "o_qv3_data_dir \t  /data/q3/\n",
         [](const ReadResult&) { EXPECT_STREQ(o_qv3_data_dir, "/data/q3/"); }},
        {"backslashes in a directory become slashes", "o_qv2_data_dir C:\\Program Files\\q2\\\n",
         [](const ReadResult&) { EXPECT_STREQ(o_qv2_data_dir, "C:/Program Files/q2/"); }},
        {"trailing blanks stay in a directory", "o_qv4_data_dir /data/q4/  \n",
         [](const ReadResult&) { EXPECT_STREQ(o_qv4_data_dir, "/data/q4/  "); }},
        {"Windows line ends", "o_debug 1\r\no_qv4_data_dir /q4/\r\nd_refresh 75\r\n",
         [](const ReadResult& r) {
             EXPECT_TRUE(o_debug);
             EXPECT_STREQ(o_qv4_data_dir, "/q4/");
             EXPECT_EQ(d_refresh, 75);
             EXPECT_FALSE(contains(r.errors, "\r"));
         }},
        {"no end of line on the last line", "o_num_scenes 12",
         [](const ReadResult&) { EXPECT_EQ(o_num_scenes, 12); }},
        {"display mode keeps the remainder of 7", "d_dispmode 9\n",
         [](const ReadResult&) { EXPECT_EQ(d_dispmode, 2); }},
        {"display mode 13 names row 6", "d_dispmode 13\n",
         [](const ReadResult&) { EXPECT_EQ(d_dispmode, 6); }},
        {"negative display mode names no row", "d_dispmode -3\n",
         [](const ReadResult&) { EXPECT_GE(d_dispmode, kDisplayModeCount); }},
        {"bytes keep the low 8 bits", "d_colordepth 288\n",
         [](const ReadResult&) { EXPECT_EQ(d_colordepth, 32); }},
        {"partial colour keeps the rest", "d_screen_color 1 0\n",
         [](const ReadResult&) {
             EXPECT_FLOAT_EQ(d_screen_color[0], 1.0f);
             EXPECT_FLOAT_EQ(d_screen_color[1], 0.0f);
             EXPECT_FLOAT_EQ(d_screen_color[2], 0.2f);
         }},
        {"far plane: text clamps to 100", "d_zdist abc\n",
         [](const ReadResult& r) { EXPECT_FLOAT_EQ(r.zdist, 100.0f); }},
        {"far plane: tiny clamps to 100", "d_zdist 0.00000001\n",
         [](const ReadResult& r) { EXPECT_FLOAT_EQ(r.zdist, 100.0f); }},
        {"far plane: default without a line", "o_num_scenes 3\n",
         [](const ReadResult& r) { EXPECT_FLOAT_EQ(r.zdist, 1000.0f); }},
        {"rates clamp to 0.01, also when not a number", "o_movementrate 0\no_mouse_rate nan\n",
         [](const ReadResult&) {
             EXPECT_FLOAT_EQ(o_movementrate, 0.01f);
             EXPECT_FLOAT_EQ(o_mouse_rate, 0.01f);
         }},
        {"unclamped rates stay as written", "o_throttle_keys -2\no_anim_frame_rate 0\n",
         [](const ReadResult&) {
             EXPECT_FLOAT_EQ(o_throttle_keys, -2.0f);
             EXPECT_FLOAT_EQ(o_anim_frame_rate, 0.0f);
         }},
        {"a word is no number", "o_debug yes\n", [](const ReadResult&) { EXPECT_FALSE(o_debug); }},
        {"later line wins", "o_num_scenes 5\no_num_scenes 7\n",
         [](const ReadResult&) { EXPECT_EQ(o_num_scenes, 7); }},
        {"key of 21 characters is invalid", "o_num_scenesxxxxxxxxx 4\n",
         [](const ReadResult& r) {
             EXPECT_EQ(o_num_scenes, 30);
             EXPECT_TRUE(contains(r.errors, kInvalid));
         }},
        {"key without separator is invalid", "o_test_mode\n",
         [](const ReadResult& r) {
             EXPECT_FALSE(o_test_mode);
             EXPECT_TRUE(contains(r.errors, kInvalid));
         }},
        {"value over 512 characters is invalid", "o_qv2_data_dir " + std::string(520, 'd') + "\n",
         [](const ReadResult& r) {
             EXPECT_STREQ(o_qv2_data_dir, "");
             EXPECT_TRUE(contains(r.errors, kInvalid));
         }},
        // The text from the separator to the line's end, the line end counted: 512 characters at most.
        {"512 characters from the separator are valid", "o_num_scenes 7" + std::string(509, ' ') + "\n",
         [](const ReadResult& r) {
             EXPECT_EQ(o_num_scenes, 7);
             EXPECT_FALSE(contains(r.errors, kInvalid));
         }},
        {"513 characters from the separator are invalid", "o_num_scenes 7" + std::string(510, ' ') + "\n",
         [](const ReadResult& r) {
             EXPECT_EQ(o_num_scenes, 30);
             EXPECT_TRUE(contains(r.errors, kInvalid));
         }},
        {"512 characters from the separator without a line end are valid", "o_num_scenes 7" + std::string(510, ' '),
         [](const ReadResult& r) {
             EXPECT_EQ(o_num_scenes, 7);
             EXPECT_FALSE(contains(r.errors, kInvalid));
         }},
        {"key without a value sets nothing", "o_num_scenes  \n",
         [](const ReadResult& r) {
             EXPECT_EQ(o_num_scenes, 30);
             EXPECT_TRUE(contains(r.errors, "'o_num_scenes' has no value"));
         }},
        {"directory cut to 256 characters", "o_qv3_data_dir " + std::string(300, 'p') + "\n",
         [](const ReadResult&) { EXPECT_EQ(std::string(o_qv3_data_dir), std::string(256, 'p')); }},
        {"directory of 256 characters kept whole", "o_qv3_data_dir " + std::string(255, 'p') + "q\n",
         [](const ReadResult&) { EXPECT_EQ(std::string(o_qv3_data_dir), std::string(255, 'p') + "q"); }},
        {"directory of 257 characters loses its last", "o_qv3_data_dir " + std::string(256, 'p') + "q\n",
         [](const ReadResult&) { EXPECT_EQ(std::string(o_qv3_data_dir), std::string(256, 'p')); }},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReadResult result = readConfigText(c.text);
        ASSERT_TRUE(result.opened);
        c.check(result);
    }
}

// A file saved by a Windows editor starts with the UTF-8 byte-order mark; only that one mark, at the
// very start, is skipped, and every line ignored is still logged as it stands.
TEST_F(ConfigReader, ByteOrderMarkAtTheStartIsSkipped) {
    const std::string mark = "\xEF\xBB\xBF";
    const std::vector<ReaderCase> cases = {
        {"mark, LF line ends", mark + "o_qv2_data_dir /q2/\nd_refresh 75\n",
         [](const ReadResult& r) {
             EXPECT_STREQ(o_qv2_data_dir, "/q2/");
             EXPECT_EQ(d_refresh, 75);
             EXPECT_EQ(r.errors, "");
         }},
        {"mark, CRLF line ends", mark + "d_dispmode 1\r\no_qv4_data_dir /q4/\r\n",
         [](const ReadResult& r) {
             EXPECT_EQ(d_dispmode, 1);
             EXPECT_STREQ(o_qv4_data_dir, "/q4/");
             EXPECT_EQ(r.errors, "");
         }},
        {"mark before a comment", mark + "# settings\r\no_num_scenes 4\r\n",
         [](const ReadResult& r) {
             EXPECT_EQ(o_num_scenes, 4);
             EXPECT_EQ(r.errors, "");
         }},
        {"mark alone", mark, [](const ReadResult& r) { EXPECT_EQ(r.errors, ""); }},
        {"unknown first key logged without the mark", mark + "d_nothing 1\n",
         [](const ReadResult& r) {
             EXPECT_TRUE(contains(r.errors, "Config command 'd_nothing' not recognized\n\t...Ignored"));
             EXPECT_FALSE(contains(r.errors, "\xEF"));
         }},
        {"a mark on a later line is part of its key", "d_refresh 50\n" + mark + "d_stencil 4\n",
         [](const ReadResult& r) {
             EXPECT_EQ(d_refresh, 50);
             EXPECT_EQ(d_stencil, 8);
             EXPECT_TRUE(contains(r.errors, "Config command '\xEF\xBB\xBF" "d_stencil' not recognized"));
         }},
        {"part of a mark is kept", "\xEF\xBB" "d_refresh 50\n",
         [](const ReadResult& r) {
             EXPECT_EQ(d_refresh, 60);
             EXPECT_TRUE(contains(r.errors, "Config command '\xEF\xBB" "d_refresh' not recognized"));
         }},
        {"file shorter than a mark is read from its start", "o",
         [](const ReadResult& r) { EXPECT_TRUE(contains(r.errors, kInvalid + ":\n[o]")); }},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReadResult result = readConfigText(c.text);
        ASSERT_TRUE(result.opened);
        c.check(result);
    }
}

TEST_F(ConfigReader, DirectoryWrittenWithBackslashesListsPathsThatOpen) {
    qvtest::ScopedTempCwd cwd;
    std::filesystem::create_directory(cwd.path() / "q3");
    qvtest::writeFile(cwd.path() / "q3" / "bg01.arc", "x");
    std::string windowsStyle = (cwd.path() / "q3").string() + "/";
    std::replace(windowsStyle.begin(), windowsStyle.end(), '/', '\\');
    qvtest::writeFile(cwd.path() / "default.cfg", "o_qv3_data_dir " + windowsStyle + "\n");
    resetConfigDefaults();
    float zdist = 0.0f;
    ASSERT_TRUE(ReadConfig(zdist));

    char** list = nullptr;
    LONG count = GetDirectoryFilelist(o_qv3_data_dir, "bg*.arc", &list);
    ASSERT_EQ(count, 1);
    const std::string listed = list[0];
    FreeFilelist(count, &list);
    EXPECT_EQ(listed, (cwd.path() / "q3" / "bg01.arc").string());
    EXPECT_TRUE(std::filesystem::is_regular_file(listed));
}

TEST_F(ConfigReader, NonFiniteNumbersAreInvalidLikeWords) {
    for (const char* number : {"inf", "-INFINITY", "nan", "1e39", "-1e39"}) {
        SCOPED_TRACE(number);
        std::string text;
        for (const char* key : {"d_zdist", "o_movementrate", "o_mouse_rate", "o_throttle_keys", "o_anim_frame_rate"})
            text += std::string(key) + " " + number + "\n";
        text += std::string("d_screen_color 1 ") + number + " 0.5\n";
        ReadResult r = readConfigText(text);
        EXPECT_FLOAT_EQ(r.zdist, 100.0f);
        EXPECT_FLOAT_EQ(o_movementrate, 0.01f);
        EXPECT_FLOAT_EQ(o_mouse_rate, 0.01f);
        EXPECT_FLOAT_EQ(o_throttle_keys, 0.0f);
        EXPECT_FLOAT_EQ(o_anim_frame_rate, 0.0f);
        EXPECT_FLOAT_EQ(d_screen_color[0], 1.0f);
        EXPECT_FLOAT_EQ(d_screen_color[1], 0.4f) << "reading stops at the invalid number";
        EXPECT_FLOAT_EQ(d_screen_color[2], 0.2f);
    }
    EXPECT_FLOAT_EQ(readConfigText("d_zdist 3.4e38\n").zdist, 3.4e38f) << "the largest floats stay";
}

TEST_F(ConfigReader, ConfigThatCannotBeReadIsTakenAsMissing) {
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path& file);
        const char* reason;
    };
    const Case cases[] = {
        {"a directory of that name", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
         "Is a directory"},
        {"a read error", [](const std::filesystem::path& f) { std::filesystem::create_symlink("/proc/self/mem", f); },
         "Input/output error"},
    };
    // The Yes/No box reads its answer here: no answer is No, so nothing is written.
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::ScopedTempCwd cwd;
        c.make(cwd.path() / "default.cfg");
        resetConfigDefaults();
        float zdist = 0.0f;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ReadConfig(zdist));
        const std::string boxes = testing::internal::GetCapturedStderr();
        const std::string reason = std::string("init( ) - ERROR: Couldn't load default.cfg - REASON: ") + c.reason;
        EXPECT_TRUE(contains(boxes, "[FATAL ERROR: Config]\n" + reason));
        EXPECT_TRUE(contains(boxes, "Do you want to create a generic 'default.cfg'?"));
        EXPECT_TRUE(contains(qvtest::readFile(cwd.path() / "Error.txt"), reason));
    }
}

TEST_F(ConfigReader, LongLineIsReadInPiecesThatAreBothInvalid) {
    ReadResult result = readConfigText(std::string(5000, 'a') + "\no_debug 1\n");
    size_t first = result.errors.find(kInvalid);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(result.errors.find(kInvalid, first + 1), std::string::npos);
    EXPECT_TRUE(o_debug);
}

TEST_F(ConfigReader, TraceStartsAfterTheLineThatSetsDebug) {
    ReadResult result = readConfigText("o_num_scenes 3\no_debug 1\nd_refresh 50\n");
    EXPECT_FALSE(contains(result.errors, "[o_num_scenes]"));
    EXPECT_FALSE(contains(result.errors, "[o_debug]"));
    EXPECT_TRUE(contains(result.errors, "TEST: command [d_refresh] space[ ] option [50]"));
}

TEST_F(ConfigReader, GenericFileHasItsLinesAndReadsBackClean) {
    qvtest::ScopedTempCwd cwd;
    WriteDefaultConfig();
    const std::string text = qvtest::readFile(cwd.path() / "default.cfg");
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(lines[1], "d_dispmode 2");
    EXPECT_EQ(lines[19], "# This is the directory where the data files reside. Don't forget the '/' at the end...");
    EXPECT_EQ(lines[51], "o_debug_render 1");

    resetConfigDefaults();
    float zdist = 0.0f;
    ASSERT_TRUE(ReadConfig(zdist));
    EXPECT_FLOAT_EQ(zdist, 25000.0f);
    EXPECT_EQ(o_num_scenes, 15);
    EXPECT_EQ(d_dispmode, 2);
    EXPECT_TRUE(o_qv2_anim);
    EXPECT_FALSE(o_test_mode);
    EXPECT_FLOAT_EQ(o_throttle_keys, 4.0f);
    EXPECT_STREQ(o_qv3_data_dir, "/opt/VELKOR/QUORVALE 3/data/");
    const std::string errors = qvtest::readFile(cwd.path() / "Error.txt");
    EXPECT_FALSE(contains(errors, kInvalid));
    EXPECT_FALSE(contains(errors, kUnknown));
}

} // namespace
