#include "QV_initial_loader/Export/GltfWriter.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <stb_image_write.h>
#include <tiny_gltf.h>

#include "QV_initial_loader/Export/StagedFiles.h"

namespace {

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;

// The model's one buffer, each view 4-byte aligned.
class BufferBuilder {
public:
    explicit BufferBuilder(tinygltf::Model& model) : model_(model) {
        if (model_.buffers.empty()) model_.buffers.emplace_back();
    }

    int view(const void* bytes, size_t size, int target) {
        std::vector<unsigned char>& data = model_.buffers[0].data;
        while (data.size() % 4 != 0) data.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = data.size();
        v.byteLength = size;
        v.target = target;
        const unsigned char* p = static_cast<const unsigned char*>(bytes);
        data.insert(data.end(), p, p + size);
        model_.bufferViews.push_back(v);
        return static_cast<int>(model_.bufferViews.size()) - 1;
    }

    template <class T>
    int accessor(const std::vector<T>& values, int componentType, int type, size_t count, int target,
                 const std::vector<double>& min = {}, const std::vector<double>& max = {}) {
        tinygltf::Accessor a;
        a.bufferView = view(values.data(), values.size() * sizeof(T), target);
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        a.minValues = min;
        a.maxValues = max;
        model_.accessors.push_back(a);
        return static_cast<int>(model_.accessors.size()) - 1;
    }

private:
    tinygltf::Model& model_;
};

void minMax(const std::vector<float>& values, int width, std::vector<double>& min, std::vector<double>& max) {
    min.assign(static_cast<size_t>(width), 0.0);
    max.assign(static_cast<size_t>(width), 0.0);
    const size_t n = values.size() / static_cast<size_t>(width);
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < width; ++c) {
            const double v = values[i * static_cast<size_t>(width) + static_cast<size_t>(c)];
            if (i == 0 || v < min[static_cast<size_t>(c)]) min[static_cast<size_t>(c)] = v;
            if (i == 0 || v > max[static_cast<size_t>(c)]) max[static_cast<size_t>(c)] = v;
        }
}

// The four largest influences, renormalised to sum to 1 in float; a vertex with none follows
// skin joint 0.
void fourLargest(const ExportInfluences& in, uint16_t joints[4], float weights[4], int64_t& cut) {
    const int32_t count = std::clamp<int32_t>(in.count, 0, ExportInfluences::kMax);
    // By weight, largest first; ties keep their order.
    std::array<int32_t, ExportInfluences::kMax> order{};
    for (int32_t k = 0; k < count; ++k) {
        int32_t at = k;
        while (at > 0 && in.weight[static_cast<size_t>(order[static_cast<size_t>(at - 1)])] < in.weight[static_cast<size_t>(k)]) {
            order[static_cast<size_t>(at)] = order[static_cast<size_t>(at - 1)];
            --at;
        }
        order[static_cast<size_t>(at)] = k;
    }
    if (count > 4) ++cut;
    const int32_t kept = std::min(count, 4);
    double sum = 0;
    for (int32_t k = 0; k < kept; ++k) sum += in.weight[static_cast<size_t>(order[static_cast<size_t>(k)])];
    for (int k = 0; k < 4; ++k) {
        joints[k] = 0;
        weights[k] = 0.0f;
    }
    if (kept == 0 || !(sum > 0)) {
        weights[0] = 1.0f;
        return;
    }
    float rest = 0.0f;
    for (int32_t k = 0; k < kept; ++k) {
        const size_t at = static_cast<size_t>(order[static_cast<size_t>(k)]);
        joints[k] = static_cast<uint16_t>(in.joint[at]);
        weights[k] = static_cast<float>(in.weight[at] / sum);
        if (k > 0) rest += weights[k];
    }
    // The largest takes what the others leave, so the four sum to 1 as closely as floats can.
    weights[0] = 1.0f - rest;
}

std::vector<double> asVector(const std::array<double, 3>& a) { return {a[0], a[1], a[2]}; }
std::vector<double> asVector(const std::array<double, 4>& a) { return {a[0], a[1], a[2], a[3]}; }

void setNodeTrs(tinygltf::Node& node, const Trs& t) {
    if (t.translation != std::array<double, 3>{0, 0, 0}) node.translation = asVector(t.translation);
    if (t.rotation != std::array<double, 4>{0, 0, 0, 1}) node.rotation = asVector(t.rotation);
    if (t.scale != std::array<double, 3>{1, 1, 1}) node.scale = asVector(t.scale);
}

void appendPng(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const unsigned char* p = static_cast<const unsigned char*>(data);
    out->insert(out->end(), p, p + size);
}

bool encodePng(const ExportTexture& texture, std::vector<unsigned char>& png) {
    if (texture.width <= 0 || texture.height <= 0 ||
        texture.rgba.size() != static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4)
        return false;
    png.clear();
    return stbi_write_png_to_func(appendPng, &png, texture.width, texture.height, 4, texture.rgba.data(),
                                  texture.width * 4) != 0;
}

void addMaterials(const ExportCharacter& c, tinygltf::Model& model) {
    for (const ExportMaterial& m : c.materials) {
        tinygltf::Material out;
        out.name = m.name;
        out.doubleSided = m.doubleSided;
        out.pbrMetallicRoughness.metallicFactor = 0.0;
        out.pbrMetallicRoughness.roughnessFactor = 1.0;
        if (m.texture >= 0) out.pbrMetallicRoughness.baseColorTexture.index = m.texture;
        if (m.alpha == ExportAlpha::Mask) {
            out.alphaMode = "MASK";
            out.alphaCutoff = m.cutoff;
        } else if (m.alpha == ExportAlpha::Blend) {
            out.alphaMode = "BLEND";
        }
        model.materials.push_back(out);
    }
}

// The primitives of one node (-1: the character's mesh) as one mesh; -1 when none has a triangle.
int addMesh(const ExportCharacter& c, int32_t node, const std::string& name, tinygltf::Model& model,
            BufferBuilder& buffer, GltfFacts& facts) {
    tinygltf::Mesh mesh;
    mesh.name = name;
    for (const ExportPrimitive& p : c.primitives) {
        if (p.node != node) continue;
        const size_t n = p.positions.size() / 3;
        if (n == 0 || p.triangles.empty()) continue;
        tinygltf::Primitive out;
        out.mode = TINYGLTF_MODE_TRIANGLES;
        std::vector<double> min, max;
        minMax(p.positions, 3, min, max);
        out.attributes["POSITION"] =
            buffer.accessor(p.positions, kFloat, TINYGLTF_TYPE_VEC3, n, TINYGLTF_TARGET_ARRAY_BUFFER, min, max);
        if (p.uvs.size() == n * 2)
            out.attributes["TEXCOORD_0"] = buffer.accessor(p.uvs, kFloat, TINYGLTF_TYPE_VEC2, n, TINYGLTF_TARGET_ARRAY_BUFFER);
        if (!c.skinJoints.empty() && p.influences.size() == n) {
            std::vector<uint16_t> joints(n * 4);
            std::vector<float> weights(n * 4);
            for (size_t v = 0; v < n; ++v) fourLargest(p.influences[v], &joints[v * 4], &weights[v * 4], facts.verticesCutToFour);
            out.attributes["JOINTS_0"] = buffer.accessor(joints, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4,
                                                         n, TINYGLTF_TARGET_ARRAY_BUFFER);
            out.attributes["WEIGHTS_0"] = buffer.accessor(weights, kFloat, TINYGLTF_TYPE_VEC4, n, TINYGLTF_TARGET_ARRAY_BUFFER);
        }
        out.indices = buffer.accessor(p.triangles, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                                      p.triangles.size(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        out.material = p.material;
        mesh.primitives.push_back(out);
    }
    if (mesh.primitives.empty()) return -1;
    model.meshes.push_back(mesh);
    return static_cast<int>(model.meshes.size()) - 1;
}

void addSkin(const ExportCharacter& c, tinygltf::Model& model, BufferBuilder& buffer) {
    if (c.skinJoints.empty()) return;
    tinygltf::Skin skin;
    skin.name = c.name;
    skin.skeleton = 0;
    skin.joints.assign(c.skinJoints.begin(), c.skinJoints.end());
    // glTF stores matrices by columns.
    std::vector<float> matrices;
    matrices.reserve(c.inverseBind.size() * 16);
    for (const Mat4d& m : c.inverseBind)
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) matrices.push_back(static_cast<float>(m[static_cast<size_t>(row * 4 + col)]));
    skin.inverseBindMatrices = buffer.accessor(matrices, kFloat, TINYGLTF_TYPE_MAT4, c.inverseBind.size(), 0);
    model.skins.push_back(skin);
}

bool scaled(const Trs& t) { return t.scale != std::array<double, 3>{1, 1, 1}; }

void addAnimations(const ExportCharacter& c, tinygltf::Model& model, BufferBuilder& buffer) {
    for (const ExportAnimation& a : c.animations) {
        const size_t stride = a.nodes.size();
        if (a.frames <= 0 || stride == 0 || a.keys.size() != stride * static_cast<size_t>(a.frames) * ExportAnimation::kKeyFloats)
            continue;
        tinygltf::Animation out;
        out.name = a.name;
        std::vector<float> times(static_cast<size_t>(a.frames));
        for (int32_t f = 0; f < a.frames; ++f) times[static_cast<size_t>(f)] = static_cast<float>(f / c.frameRate);
        const int input = buffer.accessor(times, kFloat, TINYGLTF_TYPE_SCALAR, times.size(), 0, {times.front()}, {times.back()});
        for (size_t k = 0; k < stride; ++k) {
            std::vector<float> translations, rotations, scales;
            translations.reserve(times.size() * 3);
            rotations.reserve(times.size() * 4);
            scales.reserve(times.size() * 3);
            bool needsScale = scaled(c.nodes[static_cast<size_t>(a.nodes[k])].rest);
            for (size_t f = 0; f < times.size(); ++f) {
                const float* key = &a.keys[(f * stride + k) * ExportAnimation::kKeyFloats];
                translations.insert(translations.end(), key, key + 3);
                rotations.insert(rotations.end(), key + 3, key + 7);
                scales.insert(scales.end(), key + 7, key + 10);
                needsScale = needsScale || key[7] != 1.0f || key[8] != 1.0f || key[9] != 1.0f;
            }
            auto channel = [&](const std::vector<float>& values, int type, const char* path) {
                tinygltf::AnimationSampler sampler;
                sampler.input = input;
                sampler.output = buffer.accessor(values, kFloat, type, times.size(), 0);
                sampler.interpolation = "LINEAR";
                out.samplers.push_back(sampler);
                tinygltf::AnimationChannel ch;
                ch.sampler = static_cast<int>(out.samplers.size()) - 1;
                ch.target_node = a.nodes[k];
                ch.target_path = path;
                out.channels.push_back(ch);
            };
            channel(translations, TINYGLTF_TYPE_VEC3, "translation");
            channel(rotations, TINYGLTF_TYPE_VEC4, "rotation");
            if (needsScale) channel(scales, TINYGLTF_TYPE_VEC3, "scale");
        }
        model.animations.push_back(out);
    }
}

// Everything but the images' bytes, which the caller places.
bool buildModel(const ExportCharacter& c, tinygltf::Model& model, std::vector<std::vector<unsigned char>>& pngs,
                GltfFacts& facts, std::string& why) {
    model.asset.version = "2.0";
    model.asset.generator = "qv_export";
    BufferBuilder buffer(model);

    for (size_t i = 0; i < c.nodes.size(); ++i) {
        tinygltf::Node node;
        node.name = c.nodes[i].name;
        setNodeTrs(node, c.nodes[i].rest);
        model.nodes.push_back(node);
        const int32_t parent = c.nodes[i].parent;
        if (i > 0 && (parent < 0 || static_cast<size_t>(parent) >= i)) {
            why = "node " + std::to_string(i) + " has no earlier parent";
            return false;
        }
        if (i > 0) model.nodes[static_cast<size_t>(parent)].children.push_back(static_cast<int>(i));
    }
    addMaterials(c, model);
    pngs.resize(c.textures.size());
    for (size_t t = 0; t < c.textures.size(); ++t) {
        if (!encodePng(c.textures[t], pngs[t])) {
            why = "texture " + std::to_string(t) + " could not be encoded as PNG";
            return false;
        }
        tinygltf::Image image;
        image.name = c.textures[t].name;
        image.mimeType = "image/png";
        model.images.push_back(image);
        tinygltf::Texture texture;
        texture.source = static_cast<int>(t);
        model.textures.push_back(texture);
    }
    // Meshes of nodes first, in node order, then the character's own.
    std::vector<bool> holds(c.nodes.size(), false);
    for (const ExportPrimitive& p : c.primitives) {
        if (p.node < -1 || (p.node >= 0 && static_cast<size_t>(p.node) >= c.nodes.size())) {
            why = "a primitive names node " + std::to_string(p.node) + ", which there is not";
            return false;
        }
        if (p.node >= 0) holds[static_cast<size_t>(p.node)] = true;
    }
    for (size_t i = 0; i < c.nodes.size(); ++i)
        if (holds[i]) model.nodes[i].mesh = addMesh(c, static_cast<int32_t>(i), c.nodes[i].name, model, buffer, facts);
    const int characterMesh = addMesh(c, -1, c.name, model, buffer, facts);
    addSkin(c, model, buffer);
    addAnimations(c, model, buffer);

    tinygltf::Scene scene;
    scene.name = c.name;
    if (!c.nodes.empty()) scene.nodes.push_back(0);
    if (characterMesh >= 0) {
        tinygltf::Node holder;
        holder.name = c.name + " mesh";
        holder.mesh = characterMesh;
        holder.skin = model.skins.empty() ? -1 : 0;
        model.nodes.push_back(holder);
        scene.nodes.push_back(static_cast<int>(model.nodes.size()) - 1);
    }
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    return true;
}

// Writes the PNG bytes the image holds in place of pixels into the folder tinygltf names.
bool writePngFile(const std::string* basepath, const std::string* filename, const tinygltf::Image* image, bool,
                  std::string* outUri, void*) {
    const std::string path = *basepath + "/" + *filename;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image->image.data()), static_cast<std::streamsize>(image->image.size()));
    *outUri = *filename;
    return static_cast<bool>(out.flush());
}

} // namespace

bool writeGlb(const ExportCharacter& character, std::vector<uint8_t>& out, GltfFacts& facts, std::string& why) {
    tinygltf::Model model;
    std::vector<std::vector<unsigned char>> pngs;
    if (!buildModel(character, model, pngs, facts, why)) return false;
    BufferBuilder buffer(model);
    for (size_t i = 0; i < pngs.size(); ++i) model.images[i].bufferView = buffer.view(pngs[i].data(), pngs[i].size(), 0);
    if (model.buffers[0].data.empty()) model.buffers.clear();
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(nullptr, nullptr);
    std::ostringstream stream;
    if (!writer.WriteGltfSceneToStream(&model, stream, false, true)) {
        why = "the glTF writer failed";
        return false;
    }
    const std::string bytes = stream.str();
    out.assign(bytes.begin(), bytes.end());
    facts.bytes = static_cast<int64_t>(out.size());
    return true;
}

bool writeGltfFiles(const ExportCharacter& character, const std::string& gltfPath, StagedFiles& files, GltfFacts& facts,
                    std::string& why) {
    tinygltf::Model model;
    std::vector<std::vector<unsigned char>> pngs;
    if (!buildModel(character, model, pngs, facts, why)) return false;
    const std::filesystem::path target(gltfPath);
    const std::string stem = target.stem().string();
    if (!model.buffers.empty()) model.buffers[0].uri = stem + ".bin";
    if (!model.buffers.empty() && model.buffers[0].data.empty()) model.buffers.clear();
    for (size_t i = 0; i < pngs.size(); ++i) {
        model.images[i].uri = stem + "_" + std::to_string(i) + ".png";
        model.images[i].image = std::move(pngs[i]);
    }
    // tinygltf writes the files itself: into a folder of our own beside the target, then each is
    // staged from there.
    const std::filesystem::path dir = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    std::string pattern = (dir / (target.filename().string() + ".tmp-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        why = "cannot create a folder beside '" + gltfPath + "': " + std::strerror(errno);
        return false;
    }
    const std::filesystem::path scratch(name.data());
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(writePngFile, nullptr);
    bool ok = writer.WriteGltfSceneToFile(&model, (scratch / target.filename()).string(), false, false, true, false);
    if (!ok) why = "the glTF writer failed";
    std::vector<std::string> produced;
    for (const tinygltf::Buffer& b : model.buffers) produced.push_back(b.uri);
    for (const tinygltf::Image& im : model.images) produced.push_back(im.uri);
    produced.push_back(target.filename().string());
    for (const std::string& file : produced) {
        if (!ok) break;
        std::ifstream in(scratch / file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            why = "cannot read back '" + file + "'";
            ok = false;
            break;
        }
        facts.bytes += static_cast<int64_t>(bytes.size());
        ok = files.stage((dir / file).string(), bytes);
        if (!ok) why = files.why();
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return ok;
}

bool writeExportFiles(const ExportCharacter& character, const std::string& out, bool gltf, GltfFacts& facts,
                      std::string& why) {
    StagedFiles files;
    if (gltf) {
        if (!writeGltfFiles(character, out, files, facts, why)) return false;
    } else {
        std::vector<uint8_t> glb;
        if (!writeGlb(character, glb, facts, why)) return false;
        if (!files.stage(out, glb)) {
            why = files.why();
            return false;
        }
    }
    if (!files.commit()) {
        why = files.why();
        return false;
    }
    return true;
}
