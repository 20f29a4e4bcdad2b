#pragma once
// `qv_export model`: one character file to glTF.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct ModelRequest {
    std::string path;
    std::string out;
    bool gltf = false;                 // OUT.gltf with .bin and .png files, not one .glb
    std::vector<std::string> anims;    // edition 2: the .anm files; empty: the viewer's choice
    int32_t model = -1;                // edition 3: the archive's model number; -1: the first
    double frameRate = 24.0;           // keys a second
};

// 0 written, 1 the input does not load or holds nothing to export (or the output cannot be
// written); the summary line and the errors go to err.
int exportModel(const ModelRequest& request, std::FILE* err);
