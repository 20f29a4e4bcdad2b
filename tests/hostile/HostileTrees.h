#pragma once
// The sound files every case starts from (so the viewer has a view to start in before a key steps
// onto the damaged file) and the ways the cases damage what the writers made.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/hostile/HostileCase.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV2MapWriter.h"
#include "tools/writers/QV3ArcWriter.h"

namespace qvhostile {

namespace fs = std::filesystem;

// An edition-2 variable primitive: one strip quad at depth z on material 1.
QV2VarPrim qv2Quad(float x0, float y0, float x1, float y1, float z);

// Sound files, small and drawn in front of the camera.
std::vector<uint8_t> soundMap();           // edition-2 level: one textured quad
QV2Map soundLevel();                       // the same level before it is written
std::vector<uint8_t> soundQV2Model();      // edition-2 figure with its texture section
std::vector<uint8_t> soundQV4Model();      // the one-box edition-4 model
std::vector<uint8_t> soundScene();         // one edition-3 scene with a local texture
std::vector<uint8_t> soundActor(int32_t modelID);

// Edition-3 archives: declared sizes as the scans want them (scene items above 1 MiB, model items
// above 1.5 MiB), written sparsely.
constexpr int64_t kSceneItemSize = 0x100000 + 0x4000;
constexpr int64_t kModelItemSize = 0x180000;
QV3ArcWriter sceneArchive(const std::vector<uint8_t>& scene);
QV3ArcWriter actorArchive(const std::vector<uint8_t>& actor);

// The start every case of a view shares, written under data: the sound file that the view starts
// with (the first entry of its list). Edition 2: "qv2/a/a.map"; its model view "qv2/m/wyvern.mdl"
// (with no map anywhere, so the model view is the start; a name no path of the tree holds, so no
// animation is found for it); edition 3: "qv3/bga.arc", its model view "qv3/chra.arc" alone;
// edition 4: "qv4/a.bin".
bool writeSoundStart(const fs::path& data, const std::string& view);

// The damaged file is written this many times, under names that follow the start's in the list
// ("b1", "b2", ...): a key held over one poll too many steps onto the next copy, not back to the
// sound start.
constexpr int kCopies = 3;
template <class Write>
bool writeCopies(Write write) {
    for (int i = 1; i <= kCopies; ++i)
        if (!write(std::to_string(i))) return false;
    return true;
}

bool write(const fs::path& path, const std::vector<uint8_t>& bytes);
bool write(const fs::path& path, const ByteWriter& bytes);
// A file of size bytes of which only the pieces are written; the rest is a hole.
bool writeSparse(const fs::path& path, int64_t size, const std::vector<uint8_t>& start);
bool makeFifo(const fs::path& path);

// The little-endian 32-bit value at an offset of what a writer made.
int32_t readI32(const std::vector<uint8_t>& bytes, size_t at);

// A run directory for the case: data/ written (damaged or not) and a default.cfg with one data
// directory per edition (data/qv2/, data/qv3/, data/qv4/) and the case's lines. prepared is the
// case with "@DATA@" in its texts replaced by the data directory. False when a file could not be
// written.
bool prepareRun(const HostileCase& c, const fs::path& dir, bool damaged, HostileCase& prepared);

} // namespace qvhostile
