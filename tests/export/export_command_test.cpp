// qv_export's command line in process: the wrong calls and their usage line, the facts of a
// small edition-4 model against what its writer put in, a file that does not load, and where the
// loaders' logs go, while the command runs and after.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/Export/ExportCommand.h"
#include "tests/support/TempDir.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV4ModelWriter.h"

namespace {

struct CommandRun {
    int code = -1;
    std::string out, err;
};

std::string drain(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

CommandRun run(std::vector<std::string> args) {
    args.insert(args.begin(), "qv_export");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CommandRun r;
    r.code = runExportCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    r.out = drain(out);
    r.err = drain(err);
    return r;
}

bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// One box on one joint, its strip replaced by one of three triangles with two degenerate ones at
// its join, and two textures of known size and format.
std::vector<uint8_t> smallModel() {
    QV4ModelFile f = qv4OneBoxModel();
    f.prims[0].sets[0].indices = {0, 1, 2, 3, 3, 4, 5};
    f.textures = {{{qv4SolidImage(QV4TexFormat::Uncompressed21, 4, 2, 1, 2, 3)}},
                  {{qv4SolidImage(QV4TexFormat::DXT1, 8, 4, 9, 9, 9)}}};
    return qv4ModelFileBytes(f);
}

TEST(ExportCommand, WrongCallsExit2WithTheUsageLine) {
    const std::vector<std::vector<std::string>> calls = {
        {},
        {"nonsense"},
        {"info"},
        {"info", "a.bin", "b.bin"},
        {"info", "a.bin", "--model"},
        {"info", "a.bin", "--model", "-1"},
        {"info", "a.bin", "--model", "x"},
        {"info", "a.bin", "--model", "2147483648"},
        {"info", "a.bin", "--anim", "1x"},
        {"info", "a.bin", "--frobnicate"},
        {"info", "a.bin", "--log"},
        {"info", "a.bin", "--log", "/nonexistent/folder"},
    };
    for (const auto& call : calls) {
        const CommandRun r = run(call);
        std::string text;
        for (const auto& a : call) text += a + " ";
        EXPECT_EQ(r.code, 2) << text;
        EXPECT_NE(r.err.find("usage: qv_export info FILE"), std::string::npos) << text << r.err;
        EXPECT_EQ(r.out, "") << text;
    }
}

TEST(ExportCommand, HelpExits0AndNamesTheCalls) {
    for (const char* flag : {"--help", "-h"}) {
        const CommandRun r = run({flag});
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.out.find("qv_export info FILE [--model N] [--anim N]"), std::string::npos);
        EXPECT_NE(r.out.find("--log DIR"), std::string::npos);
    }
}

TEST(ExportCommand, InfoGivesTheWritersCounts) {
    qvtest::ScopedTempCwd cwd;
    ASSERT_TRUE(writeFileBytes("box.bin", smallModel()));
    const CommandRun r = run({"info", "box.bin"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(hasLine(r.out, "edition: 4")) << r.out;
    EXPECT_TRUE(hasLine(r.out, "kind: model")) << r.out;
    EXPECT_TRUE(hasLine(r.out, "joints: 1")) << r.out;
    EXPECT_TRUE(hasLine(r.out, "primitives: 1")) << r.out;
    EXPECT_TRUE(hasLine(r.out, "triangles: 3")) << r.out;
    EXPECT_TRUE(hasLine(r.out, "textures: 2")) << r.out;
    EXPECT_TRUE(hasLine(r.out, "texture 0: 32-bit 4x2")) << r.out;
    EXPECT_TRUE(hasLine(r.out, "texture 1: DXT1 8x4")) << r.out;
}

TEST(ExportCommand, AFileThatDoesNotLoadExits1WithTheLoadersLine) {
    qvtest::ScopedTempCwd cwd;
    std::vector<uint8_t> bytes = smallModel();
    bytes.resize(40);
    ASSERT_TRUE(writeFileBytes("cut.bin", bytes));
    const struct {
        std::string path;
        std::string said;
    } cases[] = {
        {"cut.bin", "ERROR"},
        {"missing.bin", "not a regular file"},
        {".", "not a file the viewer reads"},
        {"notes.txt", "not a file the viewer reads"},
    };
    for (const auto& c : cases) {
        const CommandRun r = run({"info", c.path});
        EXPECT_EQ(r.code, 1) << c.path;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.path << ": " << r.err;
    }
}

TEST(ExportCommand, LogsOnlyIntoTheFolderGiven) {
    qvtest::ScopedTempCwd cwd;
    std::vector<uint8_t> bytes = smallModel();
    bytes.resize(40);
    ASSERT_TRUE(writeFileBytes("cut.bin", bytes));
    EXPECT_EQ(run({"info", "cut.bin"}).code, 1);
    for (const char* name : {"Error.txt", "Data.txt", "Test.txt"}) EXPECT_FALSE(std::filesystem::exists(name)) << name;

    std::filesystem::create_directory("logs");
    const CommandRun r = run({"info", "cut.bin", "--log", "logs"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("ERROR"), std::string::npos);
    const std::string logged = qvtest::readFile("logs/Error.txt");
    EXPECT_NE(logged.find("ERROR"), std::string::npos);
    for (const char* name : {"Error.txt", "Data.txt", "Test.txt"}) EXPECT_FALSE(std::filesystem::exists(name)) << name;
}

// The stream and folder a command was given are its own while it runs: a line logged after it
// returns reaches neither (a caller may close the stream at once).
TEST(ExportCommand, LetsGoOfItsStreamAndFolderWhenDone) {
    qvtest::ScopedTempCwd cwd;
    std::vector<uint8_t> bytes = smallModel();
    bytes.resize(40);
    ASSERT_TRUE(writeFileBytes("cut.bin", bytes));
    std::filesystem::create_directory("logs");
    const char* argv[] = {"qv_export", "info", "cut.bin", "--log", "logs"};
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(runExportCommand(5, argv, out, err), 1);
    logMessage(1, "after the command - ERROR");
    EXPECT_EQ(drain(err).find("after the command"), std::string::npos);
    EXPECT_EQ(qvtest::readFile("logs/Error.txt").find("after the command"), std::string::npos);
    drain(out);
}

} // namespace
