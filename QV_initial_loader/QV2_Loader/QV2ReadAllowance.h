#pragma once
// What one load of an edition-2 map or model may read into memory. The file's records may name
// the same bytes again and again, and a sparse file may be terabytes "long": without a limit a
// small file would load a copy for every name, and a sparse one gigabytes. A real file reads its
// bytes about once (plus a few hundred bytes per primitive it holds); three times the file and a
// fixed allowance leave room to spare, and the cap keeps a sparse file from reading gigabytes.
#include <cstdint>

#include "Kestrun/RecordReader/LoadAllowance.h"

inline constexpr int64_t kQV2ReadFactor = 3;
inline constexpr int64_t kQV2ReadAllowance = int64_t{8} << 20;
inline constexpr int64_t kQV2ReadCap = int64_t{128} << 20;

// The allowance of a file of fileBytes.
inline LoadAllowance qv2ReadAllowance(int64_t fileBytes) {
    return LoadAllowance(LoadAllowance::proportional(fileBytes, kQV2ReadFactor, kQV2ReadAllowance, kQV2ReadCap));
}

// What the texture index may hold of one file's batches: a file's path (at most 4,096 bytes) once,
// and for every byte of headers the walk read, eight bytes of records. A batch of one texture
// header reads 64 bytes and its record holds about 260, so every sound section fits with room to
// spare; the bound keeps the index in proportion to what it read, however its records are made.
inline constexpr int64_t kQV2TexIndexBytesPerHeaderByte = 8;
inline constexpr int64_t kQV2TexIndexBytesPerFile = int64_t{8} << 10;
