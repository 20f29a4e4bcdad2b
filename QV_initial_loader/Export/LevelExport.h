#pragma once
// `qv_export level`: one level, or the levels of a directory, to glTF as the viewer draws them.
#include <cstdint>
#include <cstdio>
#include <string>

struct LevelRequest {
    std::string path;      // an edition-2 .map or a directory of them
    std::string out;
    bool gltf = false;     // OUT.gltf with .bin and .png files, not one .glb
    int32_t scene = -1;    // edition 3: the archive's scene number; -1: the viewer's first
};

// 0 written, 1 the input does not load or holds nothing to export (or the output cannot be
// written); the summary line and the errors go to err.
int exportLevel(const LevelRequest& request, std::FILE* err);
