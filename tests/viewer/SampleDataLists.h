#pragma once
// The sample data written into a directory and listed as the start lists it, for the programs
// that name the sample-data writer in QV_SAMPLE_DATA_PROGRAM.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "QV_initial_loader/ViewerCore/FileLists.h"

namespace qvviewertest {

// The sample data written into dir and listed as the start lists it, without the edition-2 model
// directories.
inline void listSampleData(const std::filesystem::path& dir) {
    ASSERT_EQ(std::system((std::string(QV_SAMPLE_DATA_PROGRAM) + " " + dir.string()).c_str()), 0);
    const std::string qv2 = (dir / "qv2/").string(), qv3 = (dir / "qv3/").string(), qv4 = (dir / "qv4/").string();
    numQV3SceneFiles = GetDirectoryFilelist(qv3.c_str(), "bg*.arc", &qv3SceneFiles);
    numQV3ModelFiles = GetDirectoryFilelist(qv3.c_str(), "chr*.arc", &qv3ModelFiles);
    numQV4Files = GetDirectoryFilelist(qv4.c_str(), "*.bin", &qv4Files);
    numQV2SceneDirs = GetQV2DirectoryFilelist(qv2.c_str(), ".map", &qv2SceneDirs, false);
    ASSERT_GE(numQV2SceneDirs, 1);
    ASSERT_GE(numQV3SceneFiles, 1);
    ASSERT_GE(numQV3ModelFiles, 1);
    ASSERT_GE(numQV4Files, 1);
}

} // namespace qvviewertest
