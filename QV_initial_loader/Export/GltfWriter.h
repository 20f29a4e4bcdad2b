#pragma once
// An ExportCharacter as glTF 2.0 through tinygltf: one binary .glb in memory, or a .gltf with its
// .bin and .png files, staged beside their target.
#include <cstdint>
#include <string>
#include <vector>

#include "QV_initial_loader/Export/ExportCharacter.h"

class StagedFiles;

struct GltfFacts {
    int64_t verticesCutToFour = 0;   // vertices whose influences passed four
    int64_t bytes = 0;               // of every file written
};

// The .glb's bytes; false with why when the writer fails.
bool writeGlb(const ExportCharacter& character, std::vector<uint8_t>& out, GltfFacts& facts, std::string& why);
// OUT.gltf, OUT.bin and OUT_<n>.png beside it, staged in files.
bool writeGltfFiles(const ExportCharacter& character, const std::string& gltfPath, StagedFiles& files, GltfFacts& facts,
                    std::string& why);
// The export's files written whole at their targets (OUT.glb, or OUT.gltf with its files when
// gltf is set), or none of them; false with why.
bool writeExportFiles(const ExportCharacter& character, const std::string& out, bool gltf, GltfFacts& facts,
                      std::string& why);
