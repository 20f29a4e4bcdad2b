#pragma once
// A character as the exporter hands it to the glTF writer, filled from one edition's loaded
// model: a node tree whose world matrices are the viewer's joint matrices (under one root that
// maps the viewer's axes to glTF's), the skin's joints and inverse bind matrices, the primitives as
// triangle lists with their influences, materials, textures and the animations' keys.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A row-major 4x4 matrix in doubles, points as column vectors (the engine's Matrix4 layout).
using Mat4d = std::array<double, 16>;

Mat4d mat4dIdentity();
Mat4d mat4dMultiply(const Mat4d& a, const Mat4d& b);
// The inverse of an affine matrix; false (and the identity) when it is singular.
bool mat4dInvertAffine(const Mat4d& m, Mat4d& out);

// A matrix as translation, rotation (x, y, z, w, unit) and scale, the rotation found from the
// scaled-off columns; a negative determinant goes to the first scale.
struct Trs {
    std::array<double, 3> translation{0, 0, 0};
    std::array<double, 4> rotation{0, 0, 0, 1};
    std::array<double, 3> scale{1, 1, 1};
};
Trs decomposeTrs(const Mat4d& m);
Mat4d composeTrs(const Trs& t);

struct ExportNode {
    std::string name;
    int32_t parent = -1;   // an earlier node; -1 for the root alone (node 0)
    Trs rest;              // local transform when no animation plays
};

// Up to eight influences of a vertex, by skin joint; the writer keeps the four largest.
struct ExportInfluences {
    static constexpr int kMax = 8;
    std::array<int32_t, kMax> joint{};
    std::array<float, kMax> weight{};
    int32_t count = 0;
    // Adds weight to joint, merged with an influence on the same joint; zero weights are left out.
    void add(int32_t joint, float weight);
};

enum class ExportAlpha { Opaque, Mask, Blend };

struct ExportMaterial {
    std::string name;
    int32_t texture = -1;   // -1: untextured, drawn white
    ExportAlpha alpha = ExportAlpha::Opaque;
    float cutoff = 0.5f;    // for Mask: drawn where alpha >= cutoff
    bool doubleSided = true;
};

struct ExportTexture {
    std::string name;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;   // width x height x 4, rows from the top as the file stores them
};

struct ExportPrimitive {
    std::vector<float> positions;   // x, y, z a vertex, as stored
    std::vector<float> uvs;         // u, v a vertex; empty when the format has none
    std::vector<ExportInfluences> influences;
    std::vector<uint32_t> triangles;
    int32_t material = -1;
    int32_t node = -1;              // the node whose mesh holds it; -1: the character's one mesh
};

// The keys of one animation: per frame, every animated node's local transform.
struct ExportAnimation {
    static constexpr size_t kKeyFloats = 10;   // translation, rotation (x, y, z, w), scale
    std::string name;
    std::vector<int32_t> nodes;   // the animated nodes
    int32_t frames = 0;
    std::vector<float> keys;      // frames x nodes x kKeyFloats, frame-major

    void appendKey(const Trs& local);
};

struct ExportCharacter {
    std::string name;
    std::vector<ExportNode> nodes;        // node 0: the axes root
    std::vector<int32_t> skinJoints;      // nodes, in the order JOINTS_0 names them
    std::vector<Mat4d> inverseBind;       // one per skin joint
    std::vector<ExportPrimitive> primitives;
    std::vector<ExportMaterial> materials;
    std::vector<ExportTexture> textures;
    std::vector<ExportAnimation> animations;
    double frameRate = 24.0;

    int32_t addNode(const std::string& name, int32_t parent, const Mat4d& restLocal);
    // The skin joint of a node, added on first use with the inverse bind matrix given.
    int32_t skinJointOf(int32_t node, const Mat4d& inverseBindMatrix);

    int64_t vertexCount() const;
    int64_t triangleCount() const;

private:
    std::vector<int32_t> jointOfNode_;   // -1 for a node the skin does not use
};

// A level's material for a texture (-1: none) and alpha mode, made once per pair: `made` remembers
// the pairs; a masked one cuts at `cutoff`, the edition's alpha test.
int32_t levelMaterial(ExportCharacter& out, std::map<std::pair<int32_t, ExportAlpha>, int32_t>& made, int32_t texture,
                      ExportAlpha alpha, float cutoff);
