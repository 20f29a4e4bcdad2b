#pragma once
// The bytes this process has read so far, as the kernel counts every read (/proc/self/io): the
// difference around a load is what it read of its files, the same on any machine.
#include <cstdint>
#include <fstream>
#include <string>

namespace qvtest {

inline int64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        int64_t value = -1;
        io >> value;
        if (key == "rchar:") return value;
    }
    return -1;
}

} // namespace qvtest
