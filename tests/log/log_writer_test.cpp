// The three log files: which file each level writes, how each module's first write opens it,
// and what a long message or a failing write leaves in the file.
#include <gtest/gtest.h>

#include "Kestrun/Log/LogMessage.h"
#include "tests/log/FailingWrites.h"
#include "tests/log/ModuleLoggers.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using qvtest::readFile;
using qvtest::writeFile;

namespace {

// Every module back at its state of a fresh run.
void startNewRun() {
    for (int m = 0; m < static_cast<int>(LogModule::Count); ++m)
        logWriterState(static_cast<LogModule>(m)) = LogWriterState{};
}

bool isEmptyDirectory(const fs::path& dir) {
    return fs::directory_iterator(dir) == fs::directory_iterator();
}

class LogWriterTest : public ::testing::Test {
protected:
    void SetUp() override { startNewRun(); }
    qvtest::ScopedTempCwd cwd_;
};

TEST_F(LogWriterTest, EachLevelWritesItsOwnFileOnly) {
    struct Case {
        int level;
        const char* file;
    };
    const Case cases[] = {{1, "Error.txt"}, {2, "Data.txt"}, {3, "Test.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        qvtest::ScopedTempCwd dir;
        logMessage(c.level, "level %d says %s", c.level, "hello");
        EXPECT_EQ(readFile(c.file), "level " + std::to_string(c.level) + " says hello\n");
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
    }
}

TEST_F(LogWriterTest, LevelOutOfRangeTouchesNoFile) {
    for (int level : {0, 4, -1, 100}) {
        logMessage(level, "nothing %d", level);
        logAsQV3Loader(level, "nothing");
    }
    EXPECT_TRUE(isEmptyDirectory("."));
}

TEST_F(LogWriterTest, FormatOnlySinkWritesNoFileUntilFilesIsBack) {
    setLogSink(LogSink::FormatOnly);
    for (int level : {1, 2, 3}) {
        logMessage(level, "kept out %d %s", level, "of every file");
        logAsQV3Loader(level, "kept out");
    }
    setLogSink(LogSink::Files);
    EXPECT_TRUE(isEmptyDirectory("."));
    logMessage(1, "back");
    EXPECT_EQ(readFile("Error.txt"), "back\n");
}

TEST_F(LogWriterTest, EveryMessageGetsExactlyOneLineFeed) {
    struct Case {
        const char* text;
        const char* stored;
    };
    const Case cases[] = {
        {"", "\n"},
        {"ends in its own line feed\n", "ends in its own line feed\n\n"},
        {"\nstarts with one", "\nstarts with one\n"},
        {"\tLong  m_lCount: 7", "\tLong  m_lCount: 7\n"},
    };
    std::string expected;
    for (const Case& c : cases) {
        logMessage(1, "%s", c.text);
        expected += c.stored;
    }
    EXPECT_EQ(readFile("Error.txt"), expected);
}

TEST_F(LogWriterTest, ErrorAndTestFilesKeepEarlierRuns) {
    writeFile("Error.txt", "last run's error\n");
    writeFile("Test.txt", "last run's test\n");
    logMessage(1, "error");
    logMessage(3, "test");
    logAsQV3Loader(3, "more");
    EXPECT_EQ(readFile("Error.txt"), "last run's error\nerror\n");
    EXPECT_EQ(readFile("Test.txt"), "last run's test\ntest\nmore\n");
}

TEST_F(LogWriterTest, DataFileIsEmptiedByEachModulesFirstMessage) {
    writeFile("Data.txt", "last run\n");
    logAsQV3Loader(2, "qv3 a");
    logAsQV3Loader(2, "qv3 b");
    EXPECT_EQ(readFile("Data.txt"), "qv3 a\nqv3 b\n");

    logAsQV4Loader(2, "qv4 a");
    logAsQV3Loader(2, "qv3 c");
    logAsQV4Loader(2, "qv4 b");
    EXPECT_EQ(readFile("Data.txt"), "qv4 a\nqv3 c\nqv4 b\n");

    startNewRun();
    logAsQV4Loader(2, "next run");
    EXPECT_EQ(readFile("Data.txt"), "next run\n");
}

TEST_F(LogWriterTest, FailedFirstDataOpenStillUsesUpTheEmptying) {
    fs::create_directory("Data.txt");
    logAsQV3Loader(2, "lost");
    fs::remove("Data.txt");
    writeFile("Data.txt", "kept\n");
    logAsQV3Loader(2, "appended");
    EXPECT_EQ(readFile("Data.txt"), "kept\nappended\n");
}

TEST_F(LogWriterTest, UnopenableFileLosesTheMessageOnly) {
    fs::create_directory("Error.txt");
    logMessage(1, "lost");
    logMessage(3, "still written");
    EXPECT_TRUE(fs::is_directory("Error.txt"));
    EXPECT_EQ(readFile("Test.txt"), "still written\n");
}

// A run that cannot keep its logs says so once on stderr, naming the directory and the file.
TEST_F(LogWriterTest, UnwritableLogsGetOneStderrLinePerRun) {
    resetUnwritableLogReport();
    fs::create_directory("Error.txt");
    testing::internal::CaptureStderr();
    logMessage(1, "lost");
    logMessage(1, "lost again");
    logAsQV3Loader(1, "lost by another module");
    logMessage(3, "still written");
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, std::string(program_invocation_short_name) + ": cannot write its logs in " +
                          fs::current_path().string() + " (Error.txt: Is a directory); this run keeps no log there\n");
    EXPECT_EQ(readFile("Test.txt"), "still written\n");
    resetUnwritableLogReport();
}

// The look before the first message: an existing file as it is, a missing one through the directory;
// it creates, empties and blocks on nothing.
TEST_F(LogWriterTest, LookBeforeTheRunFindsEachLogThatCannotBeWritten) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* reported;  // the file and reason the line names, or null for none
    };
    const Case cases[] = {
        {"none there yet", [] {}, nullptr},
        {"earlier runs' files", [] { writeFile("Error.txt", "earlier\n"); writeFile("Data.txt", "data\n"); }, nullptr},
        {"a directory named like a log", [] { fs::create_directory("Test.txt"); }, "(Test.txt: Is a directory)"},
        {"a FIFO with no reader", [] { ASSERT_EQ(mkfifo("Data.txt", 0644), 0); }, "(Data.txt: No such device or address)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::ScopedTempCwd dir;
        c.arrange();
        const std::string errorBefore = readFile("Error.txt");
        resetUnwritableLogReport();
        testing::internal::CaptureStderr();
        const bool writable = checkLogFilesWritable();
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(writable, c.reported == nullptr);
        if (c.reported) {
            EXPECT_NE(output.find(c.reported), std::string::npos) << output;
            EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        } else {
            EXPECT_EQ(output, "");
        }
        EXPECT_EQ(readFile("Error.txt"), errorBefore);
        EXPECT_EQ(fs::exists("Error.txt"), !errorBefore.empty());
        resetUnwritableLogReport();
    }
}

// Each level counts its own messages, whatever the sink and whether its file opened.
TEST_F(LogWriterTest, MessagesAreCountedPerLevel) {
    int64_t before[5];
    for (int level = 0; level <= 4; ++level) before[level] = logMessageCount(level);
    logMessage(1, "one");
    logAsQV3Loader(3, "three");
    fs::create_directory("Data.txt");   // cannot be opened
    logMessage(2, "two");
    setLogSink(LogSink::FormatOnly);
    logMessage(3, "three again");
    setLogSink(LogSink::Files);
    logMessage(4, "no level");
    const int64_t added[5] = {0, 1, 1, 2, 0};
    for (int level = 0; level <= 4; ++level) EXPECT_EQ(logMessageCount(level) - before[level], added[level]) << level;
}

TEST_F(LogWriterTest, LongMessageIsCutToTheBuffer) {
    struct Case {
        size_t length;
        size_t kept;
    };
    const Case cases[] = {{4094, 4094}, {4095, 4095}, {4096, 4095}, {5000, 4095}, {100000, 4095}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        qvtest::ScopedTempCwd dir;
        std::string text(c.length, 'x');
        text.back() = 'y';
        logMessage(1, "%s", text.c_str());
        EXPECT_EQ(readFile("Error.txt"), text.substr(0, c.kept) + "\n");
    }
}

// A message and its line end go out in one write: when it fails, the note and the line end follow.
TEST_F(LogWriterTest, FailedTextWriteIsNotedAndTheLineStillEnds) {
    const std::string text(777, 'z');
    auto outcome = runWithFailingWrites({1}, [&] { logMessage(1, "%s", text.c_str()); });
    if (outcome == FailingWritesOutcome::Unsupported) GTEST_SKIP() << "no seccomp filters here";
    ASSERT_EQ(outcome, FailingWritesOutcome::Ran);
    EXPECT_EQ(readFile("Error.txt"), "\nLOG ERROR: Only wrote 0/777 bytes\n\n");
}

// The message's write fails, the note goes out, the line end after it fails too.
TEST_F(LogWriterTest, FailedLineEndIsNoted) {
    auto outcome = runWithFailingWrites({1, 3}, [] { logMessage(3, "abc"); });
    if (outcome == FailingWritesOutcome::Unsupported) GTEST_SKIP() << "no seccomp filters here";
    ASSERT_EQ(outcome, FailingWritesOutcome::Ran);
    EXPECT_EQ(readFile("Test.txt"), "\nLOG ERROR: Only wrote 0/3 bytes\n\nLOG ERROR: Unable to write out EOL");
}

// Each message is one write: the second message's fails alone, the first and third stay whole.
TEST_F(LogWriterTest, EachMessageIsOneWrite) {
    auto outcome = runWithFailingWrites({2}, [] {
        logMessage(1, "first");
        logMessage(1, "second");
        logMessage(1, "third");
    });
    if (outcome == FailingWritesOutcome::Unsupported) GTEST_SKIP() << "no seccomp filters here";
    ASSERT_EQ(outcome, FailingWritesOutcome::Ran);
    EXPECT_EQ(readFile("Error.txt"), "first\n\nLOG ERROR: Only wrote 0/6 bytes\n\nthird\n");
}

// A program that must not write into its working directory: the files go into the folder named,
// and the error lines (not the traces) reach the echo stream too, one line each, whatever the sink.
TEST_F(LogWriterTest, TheFolderNamedAndTheErrorEcho) {
    fs::create_directory("logs");
    std::FILE* echo = std::tmpfile();
    ASSERT_NE(echo, nullptr);
    setLogDirectory("logs");
    setLogErrorEcho(echo);
    logMessage(1, "\n\nfirst ERROR %d\n", 1);
    logMessage(3, "not echoed - ERROR");
    setLogSink(LogSink::FormatOnly);
    logMessage(1, "a trace, not echoed");
    logMessage(1, "second - ERROR: %s", "why");
    logMessage(1, "\n");
    setLogSink(LogSink::Files);
    setLogErrorEcho(nullptr);
    setLogDirectory("");
    logMessage(1, "here");

    EXPECT_EQ(readFile("logs/Error.txt"), "\n\nfirst ERROR 1\n\n");
    EXPECT_EQ(readFile("logs/Test.txt"), "not echoed - ERROR\n");
    EXPECT_EQ(readFile("Error.txt"), "here\n");
    std::rewind(echo);
    char text[256] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, echo);
    std::fclose(echo);
    EXPECT_EQ(std::string(text, n), "first ERROR 1\nsecond - ERROR: why\n");
}

} // namespace
