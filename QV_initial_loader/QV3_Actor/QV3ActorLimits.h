#pragma once
// The bounds of the edition-3 actor readers, each far above what a sound archive holds: what one
// actor load may allocate, the textures it decodes, and the early single-model reader's tables.
#include <cstdint>

#include "Kestrun/RecordReader/LoadAllowance.h"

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

// An actor's decoded texture larger than this is refused (4096 x 4096): its sides are checked
// only against 65535, and the driver refuses what it cannot hold.
inline constexpr int64_t kMaxTexturePixels = int64_t{1} << 24;

// The early single-model reader: the models its index may count, its texture names (only one is
// ever used) and its vertices and indices together (a model of its layout holds some thousand
// vertices).
inline constexpr int32_t kMaxEarlyModels = 32768;
inline constexpr int32_t kMaxEarlyTexNames = 1024;
inline constexpr int64_t kMaxEarlyArrayBytes = int64_t{256} << 20;
