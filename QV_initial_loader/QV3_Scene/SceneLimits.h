#pragma once
// The bounds of the edition-3 scene readers, each far above what a sound archive holds: what the
// scene loads of one viewer action may allocate and read, the textures they decode.
#include <cstdint>

#include "Kestrun/RecordReader/LoadAllowance.h"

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

// What the loads of one viewer action may cost together, whatever the archive says: the vertex
// bytes by the archive's size and by fixed caps, the decoded texture bytes by what the archive's
// pixels decode to, the archive reads of texture searches by a fixed count (below). Each
// bound is logged once when reached.
class SceneLoadAllowance {
public:
    // A smaller fixed part of the texture allowance serves the fuzz targets, where many inputs
    // matter more than large placeholder textures.
    explicit SceneLoadAllowance(int64_t textureFixed = kQV3SceneTextureAllowance.fixed) : textureFixed_(textureFixed) {}

    // Starts a scene of an archive of that many bytes: the first call sets the action's bounds,
    // every call the scene's own vertex bound.
    void startScene(int64_t archiveBytes);
    // Each takes n from its bound; false (logged the first time) when n is not left, which
    // then stays as it was.
    bool takeVertexBytes(int64_t n);
    bool takeTextureBytes(int64_t n);
    bool takeSearchReads(int64_t n);
    // Once a search was refused the next is refused before its index is read: every search of
    // the action reads the same index.
    bool searchesRefused() const { return searchReads_.refused(); }

private:
    // Takes n from bound; report (null: none) logs the first refusal, with the bound's total.
    static bool take(LoadAllowance& bound, int64_t n, void (*report)(long total));
    int64_t textureFixed_;
    bool started_ = false;
    LoadAllowance vertexBytes_, sceneVertexBytes_, textureBytes_, searchReads_;
};
