#pragma once
// Scenes and archives for the edition-3 scene tests, made by the writers.
#include <cstdint>
#include <string>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "tests/support/LogText.h"
#include "tools/writers/QV3ArcWriter.h"
#include "tools/writers/QV3SceneWriter.h"

namespace qv3test {

// A scene record is found by the scans only above this size; items are declared this large.
constexpr int64_t kSceneItemSize = 0x100000 + 0x1000;

// An archive held in memory and a reader over it.
struct MemoryArchive {
    explicit MemoryArchive(std::vector<uint8_t> b) : bytes(std::move(b)) { in.openMemory(bytes.data(), bytes.size()); }
    std::vector<uint8_t> bytes;
    RecordReader in;
};

// A scene of one quad per primitive given, each with its own local 32-bit texture selector.
QV3Scene quadScene(int prims);

// One scene as item 0 of an archive at path, declared kSceneItemSize bytes long.
bool writeOneSceneArchive(const std::string& path, const QV3Scene& scene);

// Error.txt of the current directory.
using qvtest::errorLog;
bool logHas(const std::string& text);
// How often what stands in text.
using qvtest::occurrences;

} // namespace qv3test
