#pragma once
// The Khronos glTF validator (tools/gltf_validator, run with node) on files of the working
// directory: its exit code (0 when no file has an error or a warning) and its report.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace qvtest {

// files: paths separated by spaces, none holding a space.
inline int runValidator(const std::string& files, std::string& report) {
    const std::string command = "node " + std::string(QV_GLTF_VALIDATOR_DIR) + "/validate.js" + files + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) report.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace qvtest
