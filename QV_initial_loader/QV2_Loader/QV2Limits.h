#pragma once
// The bounds of an edition-2 map's load and of the texture index, each far above what a sound
// file holds.
#include <cstdint>

#include "Kestrun/RecordReader/LoadAllowance.h"

// What one load of an edition-2 map or model may read into memory. The file's records may name
// the same bytes again and again, and a sparse file may be terabytes "long": without a limit a
// small file would load a copy for every name, and a sparse one gigabytes. A real file reads its
// bytes about once (plus a few hundred bytes per primitive it holds); three times the file and a
// fixed allowance leave room to spare, and the cap keeps a sparse file from reading gigabytes.
inline constexpr AllowanceRule kQV2ReadAllowance{3, int64_t{8} << 20, int64_t{128} << 20};

// The reasons a map's lines give for a table the reads refused: the data do not hold it, or the
// allowance above is spent.
inline constexpr const char* kQV2CountRefused = "the count does not fit the data";
inline constexpr const char* kQV2AllowanceRefused = "the map has read as much as its size allows";

// A map up to this size is held in memory as the walk reaches its pieces, each read once: the walk
// then costs a few system calls, its primitives share their vertex bytes with the buffer (of which
// only the pieces they reach stay once the walk ends), and the texture section it seeks past is
// not read. Larger files (a real map is far smaller) are read
// through the reader's window, so that a sparse file costs only what the walk reads. A piece is
// small enough that the bytes read at a jump (the header's piece reaches into the texture section)
// stay few. The size is the most a load may read: any map a load could read whole is held.
inline constexpr int64_t kQV2WholeReadLimit = kQV2ReadAllowance.cap;
inline constexpr int64_t kQV2ReadPieceBytes = int64_t{64} << 10;

// A primitive's first draw writes at most this many lines about its ranges, then one with the
// count of the rest: a primitive of a hundred thousand untextured strips is one line, not a
// hundred thousand.
inline constexpr int kQV2FirstDrawLines = 20;

// The pixels one texture may take: a 4096 x 4096 image in DXT5 (textures of these files are a
// few hundred texels a side), so a sparse file cannot make one upload read and hand the driver
// gigabytes.
inline constexpr int64_t kQV2MaxImageBytes = int64_t{16} << 20;

// What the texture index may hold of one file's batches: a file's path (at most 4,096 bytes) once,
// and for every byte of headers the walk read, eight bytes of records. A batch of one texture
// header reads 64 bytes and its record holds about 260, so every sound section fits with room to
// spare; the bound keeps the index in proportion to what it read, however its records are made.
inline constexpr int64_t kQV2TexIndexBytesPerHeaderByte = 8;
inline constexpr int64_t kQV2TexIndexBytesPerFile = int64_t{8} << 10;
