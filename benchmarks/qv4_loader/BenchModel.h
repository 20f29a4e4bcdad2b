#pragma once
// The benchmarks' model: about 50,000 vertices in ten primitives on a 20-joint skeleton, each
// vertex blended over four palette slots, with one DXT1 texture per primitive; more primitives
// of the same kind make a larger one.
#include <random>

#include "tools/writers/QV4ModelWriter.h"

inline QV4ModelFile benchModel(int primitives = 10) {
    QV4ModelFile f;
    f.skeleton = qv4ChainSkeleton(20);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int p = 0; p < primitives; ++p) {
        QV4Primitive prim;
        const int j = p % 10;   // palette joints and bones within the skeleton
        prim.seq1 = {static_cast<int16_t>(j), static_cast<int16_t>(j + 1), static_cast<int16_t>(j + 2),
                     static_cast<int16_t>(j + 3)};
        prim.seq2 = {static_cast<int16_t>(j + 4), static_cast<int16_t>(j + 5), static_cast<int16_t>(j + 6),
                     static_cast<int16_t>(j + 7)};
        prim.texIDs = {static_cast<int16_t>(p)};
        QV4VertexSet set;
        constexpr int kSide = 71;   // 71 x 71 = 5041 vertices a primitive
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                QV4Vertex v;
                v.pos[0] = static_cast<float>(x) / kSide - 0.5f;
                v.pos[1] = static_cast<float>(y) / kSide - 0.5f;
                v.pos[2] = 0.1f * static_cast<float>(j);
                v.u = static_cast<float>(x) / kSide;
                v.v = static_cast<float>(y) / kSide;
                float sum = 0;
                for (int b = 0; b < 4; ++b) {
                    v.selectors[b] = 34.0f + 3.0f * static_cast<float>(rng() % 8);
                    v.weights[b] = unit(rng);
                    sum += v.weights[b];
                }
                for (float& w : v.weights) w /= sum;
                set.verts.push_back(v);
            }
        for (int y = 0; y + 1 < kSide; ++y) {   // rows joined by degenerate triangles
            if (y > 0) {
                set.indices.push_back(static_cast<int16_t>(set.indices.back()));
                set.indices.push_back(static_cast<int16_t>(y * kSide));
            }
            for (int x = 0; x < kSide; ++x) {
                set.indices.push_back(static_cast<int16_t>(y * kSide + x));
                set.indices.push_back(static_cast<int16_t>((y + 1) * kSide + x));
            }
        }
        set.reorder = {7, 6, 5, 4, 3, 2, 1, 0};
        prim.sets.push_back(set);
        f.prims.push_back(prim);
        QV4TextureRecord rec;
        rec.images.push_back(qv4SolidImage(QV4TexFormat::DXT1, 64, 64, static_cast<uint8_t>(20 * j), 90, 200));
        f.textures.push_back(rec);
    }
    return f;
}
