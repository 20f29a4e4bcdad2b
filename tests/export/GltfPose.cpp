#include "tests/export/GltfPose.h"

#include <cmath>
#include <cstring>

namespace qvtest {

namespace {

using Mat = std::array<double, 16>;   // row-major, points as columns

Mat identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Mat multiply(const Mat& a, const Mat& b) {
    Mat out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) out[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
    return out;
}

Mat trs(const std::vector<double>& t, const std::vector<double>& q, const std::vector<double>& s) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y - z * w),     2 * (x * z + y * w),
                         2 * (x * y + z * w),     1 - 2 * (x * x + z * z), 2 * (y * z - x * w),
                         2 * (x * z - y * w),     2 * (y * z + x * w),     1 - 2 * (x * x + y * y)};
    Mat m = identity();
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) m[row * 4 + c] = r[row * 3 + c] * s[c];
        m[row * 4 + 3] = t[row];
    }
    return m;
}

// The sampler's value at time: LINEAR between the keys around it (slerp for rotations), the
// first or last key outside them.
std::vector<double> sample(const tinygltf::Model& model, const tinygltf::AnimationSampler& s, int width, double time,
                           bool rotation) {
    const std::vector<double> times = accessorFloats(model, s.input);
    const std::vector<double> values = accessorFloats(model, s.output);
    size_t k = 0;
    // Keys are stored as floats: a time within rounding of a key is that key.
    while (k + 1 < times.size() && times[k + 1] <= time + 1e-6) ++k;
    auto key = [&](size_t i) {
        return std::vector<double>(values.begin() + static_cast<long>(i * width), values.begin() + static_cast<long>((i + 1) * width));
    };
    if (k + 1 >= times.size() || time <= times[k] + 1e-6) return key(k);
    const double a = (time - times[k]) / (times[k + 1] - times[k]);
    std::vector<double> p = key(k), q = key(k + 1), out(static_cast<size_t>(width));
    if (!rotation) {
        for (int c = 0; c < width; ++c) out[static_cast<size_t>(c)] = p[static_cast<size_t>(c)] * (1 - a) + q[static_cast<size_t>(c)] * a;
        return out;
    }
    double dot = 0;
    for (int c = 0; c < 4; ++c) dot += p[static_cast<size_t>(c)] * q[static_cast<size_t>(c)];
    if (dot < 0) {
        for (double& v : q) v = -v;
        dot = -dot;
    }
    const double theta = std::acos(std::min(1.0, dot));
    const double sp = theta < 1e-9 ? 1 - a : std::sin((1 - a) * theta) / std::sin(theta);
    const double sq = theta < 1e-9 ? a : std::sin(a * theta) / std::sin(theta);
    for (int c = 0; c < 4; ++c) out[static_cast<size_t>(c)] = sp * p[static_cast<size_t>(c)] + sq * q[static_cast<size_t>(c)];
    return out;
}

bool keepImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

} // namespace

bool loadGlb(const std::string& path, tinygltf::Model& model, std::string& why) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(keepImage, nullptr);
    std::string warn;
    const bool ok = loader.LoadBinaryFromFile(&model, &why, &warn, path);
    if (!warn.empty()) why += warn;
    return ok;
}

std::vector<double> accessorFloats(const tinygltf::Model& model, int index) {
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    const size_t stride = static_cast<size_t>(a.ByteStride(view));
    const unsigned char* base = model.buffers[static_cast<size_t>(view.buffer)].data.data() + view.byteOffset + a.byteOffset;
    std::vector<double> out;
    for (size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < components; ++c) {
            const unsigned char* p = base + i * stride + static_cast<size_t>(c * size);
            if (a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
                float f;
                std::memcpy(&f, p, 4);
                out.push_back(f);
            } else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                uint16_t v;
                std::memcpy(&v, p, 2);
                out.push_back(v);
            } else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
                uint32_t v;
                std::memcpy(&v, p, 4);
                out.push_back(v);
            } else {
                out.push_back(*p);
            }
        }
    return out;
}

std::vector<uint32_t> accessorUints(const tinygltf::Model& model, int index) {
    std::vector<uint32_t> out;
    for (double v : accessorFloats(model, index)) out.push_back(static_cast<uint32_t>(v));
    return out;
}

std::vector<std::vector<Vec3d>> skinnedCorners(const tinygltf::Model& model, int animation, double time) {
    const size_t nodes = model.nodes.size();
    std::vector<Mat> local(nodes, identity());
    for (size_t n = 0; n < nodes; ++n) {
        const tinygltf::Node& node = model.nodes[n];
        std::vector<double> t = node.translation.empty() ? std::vector<double>{0, 0, 0} : node.translation;
        std::vector<double> r = node.rotation.empty() ? std::vector<double>{0, 0, 0, 1} : node.rotation;
        std::vector<double> s = node.scale.empty() ? std::vector<double>{1, 1, 1} : node.scale;
        if (animation >= 0) {
            for (const tinygltf::AnimationChannel& ch : model.animations[static_cast<size_t>(animation)].channels) {
                if (ch.target_node != static_cast<int>(n)) continue;
                const tinygltf::AnimationSampler& sm = model.animations[static_cast<size_t>(animation)].samplers[static_cast<size_t>(ch.sampler)];
                if (ch.target_path == "translation") t = sample(model, sm, 3, time, false);
                if (ch.target_path == "rotation") r = sample(model, sm, 4, time, true);
                if (ch.target_path == "scale") s = sample(model, sm, 3, time, false);
            }
        }
        if (node.matrix.size() == 16) {
            for (int row = 0; row < 4; ++row)
                for (int c = 0; c < 4; ++c) local[n][static_cast<size_t>(row * 4 + c)] = node.matrix[static_cast<size_t>(c * 4 + row)];
        } else {
            local[n] = trs(t, r, s);
        }
    }
    std::vector<int> parent(nodes, -1);
    for (size_t n = 0; n < nodes; ++n)
        for (int child : model.nodes[n].children) parent[static_cast<size_t>(child)] = static_cast<int>(n);
    std::vector<Mat> world(nodes);
    std::vector<bool> done(nodes, false);
    for (size_t n = 0; n < nodes; ++n) {
        std::vector<size_t> chain;
        for (int at = static_cast<int>(n); at >= 0 && !done[static_cast<size_t>(at)]; at = parent[static_cast<size_t>(at)])
            chain.push_back(static_cast<size_t>(at));
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const int p = parent[*it];
            world[*it] = p < 0 ? local[*it] : multiply(world[static_cast<size_t>(p)], local[*it]);
            done[*it] = true;
        }
    }
    const tinygltf::Skin& skin = model.skins.at(0);
    const std::vector<double> ibm = accessorFloats(model, skin.inverseBindMatrices);
    std::vector<Mat> joint(skin.joints.size());
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        Mat inverse;
        for (int row = 0; row < 4; ++row)
            for (int c = 0; c < 4; ++c) inverse[static_cast<size_t>(row * 4 + c)] = ibm[j * 16 + static_cast<size_t>(c * 4 + row)];
        joint[j] = multiply(world[static_cast<size_t>(skin.joints[j])], inverse);
    }
    std::vector<std::vector<Vec3d>> out;
    for (const tinygltf::Primitive& p : model.meshes.at(0).primitives) {
        const std::vector<double> positions = accessorFloats(model, p.attributes.at("POSITION"));
        const std::vector<uint32_t> joints = accessorUints(model, p.attributes.at("JOINTS_0"));
        const std::vector<double> weights = accessorFloats(model, p.attributes.at("WEIGHTS_0"));
        const std::vector<uint32_t> indices = accessorUints(model, p.indices);
        std::vector<Vec3d> corners;
        for (uint32_t v : indices) {
            Vec3d sum{0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const double w = weights[v * 4 + static_cast<size_t>(k)];
                const Mat& m = joint[joints[v * 4 + static_cast<size_t>(k)]];
                for (int row = 0; row < 3; ++row) {
                    double value = m[static_cast<size_t>(row * 4 + 3)];
                    for (int c = 0; c < 3; ++c) value += m[static_cast<size_t>(row * 4 + c)] * positions[v * 3 + static_cast<size_t>(c)];
                    sum[static_cast<size_t>(row)] += w * value;
                }
            }
            corners.push_back(sum);
        }
        out.push_back(std::move(corners));
    }
    return out;
}

} // namespace qvtest
