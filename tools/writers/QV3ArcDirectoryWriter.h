#pragma once
// The archive directory "arc.arc": a 16-byte file header, a 12-byte data header, then each
// section (head, name, file entries), all gzip-compressed.
#include <cstdint>
#include <string>
#include <vector>

struct QV3ArcDirFile {
    std::string name;
    int16_t valueA = 0;
    int16_t valueB = 0;
};

struct QV3ArcDirSection {
    std::string name;
    std::vector<QV3ArcDirFile> files;
};

// The decompressed bytes.
std::vector<uint8_t> qv3ArcDirectoryBytes(const std::vector<QV3ArcDirSection>& sections);
// bytes as a gzip stream.
std::vector<uint8_t> gzipBytes(const std::vector<uint8_t>& bytes);
