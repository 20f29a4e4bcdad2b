// The hostile cases of tests/hostile/ whose damaged files are characters, through `qv_export
// model` in both builds: each character file of each damaged tree exits 0 with a whole binary
// glTF or 1 with a line naming the file and nothing written, never leaves a temporary file and
// never writes a sanitizer report.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/hostile/HostileCase.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

bool isCharacter(const fs::path& p) {
    const std::string name = p.filename().string();
    const std::string ext = p.extension().string();
    return ext == ".mdl" || ext == ".bin" || (ext == ".arc" && name.rfind("chr", 0) == 0);
}

// The cases whose damage is in a character's files (models, animations, textures, archives).
bool isCharacterCase(const std::string& name) {
    for (const char* word : {"model", "actor", "animation", "palette", "character", "edition4"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

// What tells two files apart for an exporter: their kind, size and first bytes. A tree of ten
// thousand copies of one file is one export, not ten thousand.
std::string likeness(const fs::path& p) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(p, error);
    if (!fs::is_regular_file(status)) return "kind " + std::to_string(static_cast<int>(status.type())) + " " + p.filename().string();
    std::string head(65536, '\0');
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (f == nullptr) return "unreadable " + p.filename().string();
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
    return std::to_string(fs::file_size(p, error)) + " " + head;
}

struct Outcome {
    int code = -1;
    std::string err;
};

// One export with a hang guard of minutes; its stderr kept.
Outcome run(const std::string& exporter, const fs::path& file, const fs::path& out) {
    const std::string command = "timeout 600 " + exporter + " model '" + file.string() + "' -o '" + out.string() +
                                "' >/dev/null 2>export.err";
    const int status = std::system(command.c_str());
    Outcome o;
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.err = qvtest::readFile("export.err");
    return o;
}

bool sanitizerReport(const std::string& err) {
    return err.find("Sanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos;
}

TEST(HostileExport, CharacterCasesInBothBuilds) {
    int exported = 0, refused = 0;
    for (const qvhostile::HostileCase& c : qvhostile::allCases()) {
        qvtest::ScopedTempCwd dir;
        if (!isCharacterCase(c.name) || !c.write) continue;
        ASSERT_TRUE(c.write(dir.path() / "data", true)) << c.name;
        std::vector<fs::path> files;
        std::set<std::string> seen;
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(dir.path() / "data", error); !error && it != fs::recursive_directory_iterator();
             it.increment(error))
            if (isCharacter(it->path()) && seen.insert(likeness(it->path())).second) files.push_back(it->path());
        for (const fs::path& file : files) {
            for (const std::string& exporter : {std::string(QV_EXPORT_PROGRAM), std::string(QV_OPTIMISED_EXPORT_PROGRAM)}) {
                const fs::path out = dir.path() / "out.glb";
                fs::remove(out);
                const Outcome o = run(exporter, file, out);
                const std::string where = std::string(c.name) + ": " + file.filename().string() + " by " + exporter;
                EXPECT_TRUE(o.code == 0 || o.code == 1) << where << ": exit code " << o.code << "\n" << o.err;
                EXPECT_FALSE(sanitizerReport(o.err)) << where << "\n" << o.err;
                if (o.code == 0) {
                    EXPECT_EQ(qvtest::readFile(out).substr(0, 4), "glTF") << where;
                    ++exported;
                } else {
                    EXPECT_NE(o.err.find("qv_export: " + file.string() + ": "), std::string::npos)
                        << where << ": no line saying why\n" << o.err;
                    EXPECT_FALSE(fs::exists(out)) << where << ": a failed export left its file";
                    ++refused;
                }
                for (const auto& entry : fs::directory_iterator(dir.path()))
                    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << where;
            }
        }
    }
    std::printf("hostile export: %d exports written, %d refused\n", exported, refused);
    EXPECT_GT(refused, 0);
}

} // namespace
