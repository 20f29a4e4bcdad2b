#pragma once
// The bounds of the edition-3 readers, each far above what a sound archive holds: the index one
// operation reads, what one viewer action in an archive repeats, what the scene loads of an
// action and one actor load may allocate, the textures they decode.
#include <cstdint>

#include "Kestrun/RecordReader/LoadAllowance.h"

// Every operation reads the whole index again, so its size is bounded whatever the file holds
// (a sparse file can back any count): 16 MiB of records, far above the few thousand items of an
// archive.
inline constexpr int32_t kMaxArcIndexRecords = 1 << 20;

// The index warnings all reads of one action write together: a sound archive's empty slots,
// warned of on every read, write a few thousand at most.
inline constexpr int64_t kMaxArcIndexWarnings = 65536;
// Tries of one action whose record names an item a try already had: a sound archive's records
// each name their own item, and its empty slots are a few.
inline constexpr int64_t kMaxRepeatedItemTries = 4096;

// What the scene loads of one action may allocate for vertices: a real scene item is a few MiB,
// its vertices less. One scene at most 64 MiB; all of them one byte per byte of the archive, at
// most 256 MiB, whatever a sparse file of any size says.
inline constexpr int64_t kMaxSceneVertexBytes = int64_t{64} << 20;
inline constexpr AllowanceRule kQV3SceneVertexAllowance{1, 0, int64_t{256} << 20};
// 16-bit pixels double when decoded, so an action decodes at most twice the archive's bytes
// however many of its scenes it loads; placeholders without stored pixels use the fixed part.
inline constexpr AllowanceRule kQV3SceneTextureAllowance{2, int64_t{32} << 20, INT64_MAX};
// Index records, batch headers and segment headers the texture searches of one action read.
inline constexpr int64_t kMaxTextureSearchReads = 2'000'000;
// A sparse item may hold millions of transform headers; a real scene has tens.
inline constexpr int64_t kMaxSceneTransforms = 65536;
// Primitives of one scene that do not load before the walk stops: a real scene's all load.
inline constexpr int64_t kMaxFailedPrimitives = 1024;

// What one actor load may allocate for the file's tables, primitives and decoded texture pixels:
// eight bytes per byte of the archive, never more than 256 MiB. A real model takes about its own
// record's size (its pixels at most twice their stored bytes), so both lie far above real data; a
// damaged file whose tables or primitives overlap cannot multiply it.
inline constexpr AllowanceRule kQV3ActorLoadAllowance{8, 0, int64_t{256} << 20};
// Textures one actor load may try to decode: a model names at most five (its base header's
// count), and each try may walk the whole batch, so more tries would make the load's time grow
// with the square of the file.
inline constexpr int64_t kMaxActorTextureTries = 64;
// Headers the walk behind the main primitives reads at most: a real model leaves a few.
inline constexpr int64_t kMaxLeftoverHeaders = 4096;
// Palette entries a primitive may name: its vertices address the palette by one byte, so no
// vertex reaches an entry past 255 (real palettes hold some dozens).
inline constexpr int32_t kMaxPaletteEntries = 256;
// The animation probe reads a record whole and logs some forty lines for each layout in it: an
// animation record holds some ten thousand bytes.
inline constexpr int64_t kMaxProbedBytes = int64_t{4} << 20;

// Sides beyond this are refused before any pixel buffer is sized (the stored width and height
// are 16-bit, so a damaged header could otherwise ask for 16 GiB).
inline constexpr int32_t kMaxTexSide = 4096;
// An actor's decoded texture larger than this is refused (4096 x 4096): its sides are checked
// only against 65535, and the driver refuses what it cannot hold.
inline constexpr int64_t kMaxTexturePixels = int64_t{1} << 24;

// The early single-model reader: the models its index may count, its texture names (only one is
// ever used) and its vertices and indices together (a model of its layout holds some thousand
// vertices).
inline constexpr int32_t kMaxEarlyModels = 32768;
inline constexpr int32_t kMaxEarlyTexNames = 1024;
inline constexpr int64_t kMaxEarlyArrayBytes = int64_t{256} << 20;
