#pragma once
// A loaded edition-3 scene as a list of minimal draws: its strips in the renderer's order with
// their state (alpha test or blending, the texture), each under the scene's base matrix times its
// transform, the products found once here rather than searched for per frame.
#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "benchmarks/reference/ArrayDraw.h"

// Stored texture pixels decoded by plain loops a compiler vectorises: 32-bit pixels copied (one
// memcpy when they stay as stored),
// 16-bit ones widened (bits 0-4 blue, 5-9 green, 10-14 red, bit 15 alpha), into 4-byte pixels in
// the stored blue, green, red, alpha order, or with red and blue exchanged for an upload.
template <bool Rgba>
inline void plainDecodeScenePixels(const uint8_t* stored, int bpp, int64_t pixels, uint8_t* out) {
    if (bpp == 32 && !Rgba) {
        std::memcpy(out, stored, static_cast<size_t>(4 * pixels));
        return;
    }
    if (bpp == 32) {
        for (int64_t i = 0; i < pixels; ++i) {
            uint32_t v;
            std::memcpy(&v, stored + 4 * i, 4);
            if (Rgba) v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
            std::memcpy(out + 4 * i, &v, 4);
        }
        return;
    }
    for (int64_t i = 0; i < pixels; ++i) {
        uint16_t s;
        std::memcpy(&s, stored + 2 * i, 2);
        const uint32_t v = s;
        const uint32_t blue = (v & 31u) << 3, green = ((v >> 5) & 31u) << 3, red = ((v >> 10) & 31u) << 3;
        const uint32_t alpha = (v & 0x8000u) ? 0xFF000000u : 0u;
        const uint32_t w = Rgba ? red | green << 8 | blue << 16 | alpha : blue | green << 8 | red << 16 | alpha;
        std::memcpy(out + 4 * i, &w, 4);
    }
}

struct SceneDrawList {
    std::deque<std::array<GLfloat, 16>> matrices;   // a deque: the draws point into it
    std::vector<ArrayDraw> draws;
};

inline std::array<GLfloat, 16> columnMajorProduct(const GLfloat* a, const GLfloat* b) {
    std::array<GLfloat, 16> r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) r[static_cast<size_t>(c * 4 + row)] += a[k * 4 + row] * b[c * 4 + k];
    return r;
}

inline void appendSceneDraws(const SceneMap& map, SceneDrawList& list) {
    const GLfloat* base = map.mainHeader.defaultTransform.transMat;
    list.matrices.emplace_back();
    std::copy(base, base + 16, list.matrices.back().begin());
    const GLfloat* plain = list.matrices.back().data();
    for (int32_t i = 0; i < map.numPrims && i < static_cast<int32_t>(map.prims.size()); ++i) {
        const scenePrimitive& p = map.prims[static_cast<size_t>(i)];
        const GLfloat* matrix = plain;
        if (p.transformNum != 0) {
            if (!sceneTransformDrawn(p.transformNum, drawVarPrims != 0, drawStaticPrims != 0)) continue;
            for (const qv3_scene_transform_header& t : map.transforms) {
                if (t.transSectSubID != p.transformNum) continue;
                list.matrices.push_back(columnMajorProduct(base, t.transMat));
                matrix = list.matrices.back().data();
                break;
            }
        }
        const size_t wanted = static_cast<size_t>(p.count) + 2;
        const uint8_t* verts = reinterpret_cast<const uint8_t*>(p.verts.data());
        ArrayDraw d;
        d.texture = p.texID;
        d.positionStride = sizeof(qv3_scene_vertex);
        d.positions = verts;
        d.texCoordStride = sizeof(qv3_scene_vertex);
        d.texCoords = verts + 24;
        d.count = static_cast<GLsizei>(wanted < p.verts.size() ? wanted : p.verts.size());
        d.matrix = matrix;
        if (p.alphaTest) {
            d.alphaTest = true;
            d.alphaRef = 0.01f;
        } else if (p.blend) {
            d.blend = d.setBlendFunc = true;
        }
        list.draws.push_back(d);
    }
}
