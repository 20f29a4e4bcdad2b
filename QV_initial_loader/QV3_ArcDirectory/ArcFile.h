#pragma once
// The gzip-compressed archive directory "arc.arc": sections, each a name and a list of file
// names with two 16-bit values apiece. Read front to back through the gzip stream.
#include <cstdint>
#include <string>
#include <vector>

#include "Kestrun/RecordReader/GzRecordReader.h"
#include "QV_initial_loader/QV3_ArcDirectory/ArcDirectoryLimits.h"

// The directory's first four decompressed bytes.
constexpr uint32_t kArcFileMarker = 0x20030417;

class qv3_arc_filename {
public:
    // Bytes consumed (above 0), 0 without a stream, negative after a failed or refused read; the
    // name's bytes are taken from the load's allowance.
    int Load(GzRecordReader* stream, ArcDirectoryAllowance& allowance);
    // The name's last strlen(ext) characters are ext exactly (logged).
    bool endsWith(const char* ext) const;
    const char* text() const { return name.empty() ? "" : name.data(); }

    int16_t first = 0;
    int16_t recordSize = 0;   // 8 + name bytes
    int16_t valueA = 0;
    int16_t valueB = 0;
    std::vector<char> name;   // recordSize - 8 bytes, zero-terminated within them
};

class qv3_arc_section_header {
public:
    // Its entries are taken from the load's records before any is read, so a section that lists
    // more than are left is refused; every name's bytes from its name bytes.
    int Load(GzRecordReader* stream, ArcDirectoryAllowance& allowance);
    // Entries whose names end with ext.
    long countExt(const char* ext) const;
    const char* text() const { return name.empty() ? "" : name.data(); }

    int16_t first = 0;
    int16_t recordSize = 0;
    int32_t numFiles = 0;
    std::vector<char> name;
    std::vector<qv3_arc_filename> files;
};

class qv3_arcfile {
public:
    qv3_arcfile() = default;
    explicit qv3_arcfile(const char* filePath) { Load(filePath); }

    // 16 after a whole read; 0 without a path or when it cannot be opened; negative after a
    // failed read (the bytes consumed until then).
    int Load(const char* path);

    uint32_t dataFirst = 0;
    int32_t numSections = 0;
    uint32_t dataLast = 0;
    std::vector<qv3_arc_section_header> sections;
    std::string path;   // empty until a load succeeds
};

// The entries of one section whose names end with an extension.
class qv3_dropList {
public:
    bool buildList(const qv3_arc_section_header& section, const char* ext);
    std::vector<qv3_arc_filename> entries;
};

extern qv3_arcfile g_arcFile;
