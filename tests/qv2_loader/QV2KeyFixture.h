#pragma once
// What the key tests share: a private X server for the program, real keys, a working directory,
// and directories of maps m00.map, m01.map, ... written by the map writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/qv2_loader/QV2Fixtures.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"

namespace qv2test {

class Qv2KeyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server() = std::make_unique<qvviewertest::PrivateXServer>();
        ASSERT_TRUE(server()->ok());
    }
    static void TearDownTestSuite() { server().reset(); }
    void SetUp() override { ASSERT_TRUE(input.ok()); }

    static std::string mapName(int i) {
        char text[32];
        std::snprintf(text, sizeof text, "m%02d.map", i);
        return text;
    }
    // count one-primitive maps in data/<dir>, the broken ones cut inside their file header.
    std::filesystem::path writeMapDir(const std::string& dir, int count, const std::vector<int>& broken = {}) {
        const std::filesystem::path path = cwd.path() / "data" / dir;
        for (int i = 0; i < count; ++i) {
            std::vector<uint8_t> bytes = qv2MapBytes(blockMap(1, 0, 0));
            if (std::find(broken.begin(), broken.end(), i) != broken.end()) bytes.resize(20);
            writeBytes(path / mapName(i), bytes);
        }
        return path;
    }

    qvtest::ScopedTempCwd cwd;
    qvtest::FakeInput input;

private:
    static std::unique_ptr<qvviewertest::PrivateXServer>& server() {
        static std::unique_ptr<qvviewertest::PrivateXServer> instance;
        return instance;
    }
};

} // namespace qv2test
