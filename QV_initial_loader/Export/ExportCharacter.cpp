#include "QV_initial_loader/Export/ExportCharacter.h"

#include <algorithm>
#include <cmath>

Mat4d mat4dIdentity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Mat4d mat4dMultiply(const Mat4d& a, const Mat4d& b) {
    Mat4d out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = sum;
        }
    return out;
}

bool mat4dInvertAffine(const Mat4d& m, Mat4d& out) {
    const double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
    const double A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const double det = a * A + b * B + c * C;
    out = mat4dIdentity();
    if (!std::isfinite(det) || std::fabs(det) < 1e-300) return false;
    const double inv[9] = {A / det, -(b * i - c * h) / det, (b * f - c * e) / det,
                           B / det, (a * i - c * g) / det,  -(a * f - c * d) / det,
                           C / det, -(a * h - b * g) / det, (a * e - b * d) / det};
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) out[r * 4 + k] = inv[r * 3 + k];
        out[r * 4 + 3] = -(inv[r * 3] * m[3] + inv[r * 3 + 1] * m[7] + inv[r * 3 + 2] * m[11]);
    }
    return true;
}

namespace {

// The unit quaternion of a rotation matrix's 3x3 (Shepperd's choice of the largest term).
std::array<double, 4> quaternionOf(const double r[9]) {
    const double trace = r[0] + r[4] + r[8];
    double x, y, z, w;
    if (trace > r[0] && trace > r[4] && trace > r[8]) {
        const double s = std::sqrt(1.0 + trace) * 2;
        w = 0.25 * s;
        x = (r[7] - r[5]) / s;
        y = (r[2] - r[6]) / s;
        z = (r[3] - r[1]) / s;
    } else if (r[0] > r[4] && r[0] > r[8]) {
        const double s = std::sqrt(std::max(0.0, 1.0 + r[0] - r[4] - r[8])) * 2;
        w = s > 0 ? (r[7] - r[5]) / s : 1;
        x = 0.25 * s;
        y = s > 0 ? (r[1] + r[3]) / s : 0;
        z = s > 0 ? (r[2] + r[6]) / s : 0;
    } else if (r[4] > r[8]) {
        const double s = std::sqrt(std::max(0.0, 1.0 + r[4] - r[0] - r[8])) * 2;
        w = s > 0 ? (r[2] - r[6]) / s : 1;
        x = s > 0 ? (r[1] + r[3]) / s : 0;
        y = 0.25 * s;
        z = s > 0 ? (r[5] + r[7]) / s : 0;
    } else {
        const double s = std::sqrt(std::max(0.0, 1.0 + r[8] - r[0] - r[4])) * 2;
        w = s > 0 ? (r[3] - r[1]) / s : 1;
        x = s > 0 ? (r[2] + r[6]) / s : 0;
        y = s > 0 ? (r[5] + r[7]) / s : 0;
        z = 0.25 * s;
    }
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (!std::isfinite(n) || n < 1e-300) return {0, 0, 0, 1};
    // One of the two signs, always the same one: w not negative.
    const double sign = w < 0 ? -1.0 : 1.0;
    return {sign * x / n, sign * y / n, sign * z / n, sign * w / n};
}

bool allFinite(const Mat4d& m) {
    return std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

Trs decomposeTrs(const Mat4d& input) {
    Trs t;
    if (!allFinite(input)) return t;
    const Mat4d& m = input;
    t.translation = {m[3], m[7], m[11]};
    double column[3][3];
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) column[c][r] = m[r * 4 + c];
        t.scale[c] = std::sqrt(column[c][0] * column[c][0] + column[c][1] * column[c][1] + column[c][2] * column[c][2]);
    }
    const double det = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
                       m[2] * (m[4] * m[9] - m[5] * m[8]);
    if (det < 0) t.scale[0] = -t.scale[0];
    double r[9];
    for (int c = 0; c < 3; ++c) {
        const double s = t.scale[c];
        for (int row = 0; row < 3; ++row) r[row * 3 + c] = s != 0 ? column[c][row] / s : (row == c ? 1.0 : 0.0);
    }
    t.rotation = quaternionOf(r);
    // Scales that are 1 within rounding are written as 1.
    for (double& s : t.scale)
        if (std::fabs(std::fabs(s) - 1.0) < 1e-6) s = s < 0 ? -1.0 : 1.0;
    return t;
}

Mat4d composeTrs(const Trs& t) {
    const double x = t.rotation[0], y = t.rotation[1], z = t.rotation[2], w = t.rotation[3];
    const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
                         2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
                         2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
    Mat4d m = mat4dIdentity();
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) m[row * 4 + c] = r[row * 3 + c] * t.scale[c];
        m[row * 4 + 3] = t.translation[row];
    }
    return m;
}

void ExportInfluences::add(int32_t j, float w) {
    if (!(w > 0.0f) || !std::isfinite(w)) return;
    for (int32_t k = 0; k < count; ++k) {
        if (joint[static_cast<size_t>(k)] == j) {
            weight[static_cast<size_t>(k)] += w;
            return;
        }
    }
    if (count >= kMax) return;
    joint[static_cast<size_t>(count)] = j;
    weight[static_cast<size_t>(count)] = w;
    ++count;
}

int32_t ExportCharacter::addNode(const std::string& nodeName, int32_t parent, const Mat4d& restLocal) {
    ExportNode node;
    node.name = nodeName;
    node.parent = parent;
    node.rest = decomposeTrs(restLocal);
    nodes.push_back(std::move(node));
    return static_cast<int32_t>(nodes.size()) - 1;
}

int32_t ExportCharacter::skinJointOf(int32_t node, const Mat4d& inverseBindMatrix) {
    if (node < 0) return -1;
    if (static_cast<size_t>(node) >= jointOfNode_.size()) jointOfNode_.resize(static_cast<size_t>(node) + 1, -1);
    int32_t& joint = jointOfNode_[static_cast<size_t>(node)];
    if (joint >= 0) return joint;
    joint = static_cast<int32_t>(skinJoints.size());
    skinJoints.push_back(node);
    inverseBind.push_back(inverseBindMatrix);
    return joint;
}

int64_t ExportCharacter::vertexCount() const {
    int64_t n = 0;
    for (const ExportPrimitive& p : primitives) n += static_cast<int64_t>(p.positions.size() / 3);
    return n;
}

int64_t ExportCharacter::triangleCount() const {
    int64_t n = 0;
    for (const ExportPrimitive& p : primitives) n += static_cast<int64_t>(p.triangles.size() / 3);
    return n;
}

void ExportAnimation::appendKey(const Trs& t) {
    for (double v : t.translation) keys.push_back(static_cast<float>(v));
    for (double v : t.rotation) keys.push_back(static_cast<float>(v));
    for (double v : t.scale) keys.push_back(static_cast<float>(v));
}

int32_t levelMaterial(ExportCharacter& out, std::map<std::pair<int32_t, ExportAlpha>, int32_t>& made, int32_t texture,
                      ExportAlpha alpha, float cutoff) {
    auto known = made.find({texture, alpha});
    if (known != made.end()) return known->second;
    ExportMaterial m;
    m.name = texture < 0 ? std::string("untextured") : out.textures[static_cast<size_t>(texture)].name;
    m.texture = texture;
    m.alpha = alpha;
    if (alpha == ExportAlpha::Mask) {
        m.cutoff = cutoff;
        m.name += " masked";
    } else if (alpha == ExportAlpha::Blend) {
        m.name += " blended";
    }
    out.materials.push_back(m);
    const int32_t index = static_cast<int32_t>(out.materials.size()) - 1;
    made[{texture, alpha}] = index;
    return index;
}
