#pragma once
// `qv_export info`: what a file holds, one fact a line, read by the viewer's own loaders.
#include <cstdint>
#include <cstdio>
#include <string>

struct InfoRequest {
    std::string path;
    int32_t model = -1;   // an archive's scene or model number; -1: the first the viewer would show
    int32_t anim = -1;    // a character's animation, from 0; -1: every animation
};

// Writes the facts to out; 0 when the file loaded, 1 when it did not (its reason on err, after
// the loader's line).
int writeFileInfo(const InfoRequest& request, std::FILE* out, std::FILE* err);
