#include "tools/writers/QVAnimWriter.h"

#include <algorithm>
#include <cmath>

namespace {

int16_t packComponent(float v) {
    const float scaled = std::round(v * 32768.0f);
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

bool isRoot(const std::vector<uint8_t>& parents, size_t j) { return j >= parents.size() || parents[j] == 0xFF; }

} // namespace

void qvPackRotation(float x, float y, float z, float w, int16_t out[3]) {
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    const float s = (length > 0.0f ? 1.0f / length : 1.0f) * (w > 0.0f ? -1.0f : 1.0f);
    out[0] = packComponent(x * s);
    out[1] = packComponent(y * s);
    out[2] = packComponent(z * s);
}

void qvPackAxisAngle(float ax, float ay, float az, float radians, int16_t out[3]) {
    const float length = std::sqrt(ax * ax + ay * ay + az * az);
    const float s = std::sin(radians * 0.5f) / (length > 0.0f ? length : 1.0f);
    qvPackRotation(ax * s, ay * s, az * s, std::cos(radians * 0.5f), out);
}

void writeQVAnimFrame(ByteWriter& out, const QVAnimFrame& frame, const std::vector<uint8_t>& parents) {
    const size_t count = frame.joints.size();
    for (size_t base = 0; base < count || base == 0; base += 8) {
        std::vector<QVAnimJoint> block(8);
        for (size_t p = 0; p < 8 && base + p < count; ++p) block[p] = frame.joints[base + p];
        for (size_t p = 0; p < 8; ++p) {
            if (base + p >= count) block[p].code = 0;
        }
        uint32_t flags = 0;
        for (size_t p = 0; p < 8; ++p) flags |= (block[p].code & 0xF) << (4 * p);
        const bool lastBlock = base + 8 >= count;
        if (!lastBlock && flags < 0x10000 && block[7].code == 0 && !isRoot(parents, base + 7)) {
            block[7].code = 8;
            flags |= 8u << 28;
        }
        out.u32(flags);
        for (size_t p = 0; p < 8 && base + p < count; ++p) {
            const QVAnimJoint& joint = block[p];
            if (isRoot(parents, base + p) && joint.code != 0) {
                for (float v : joint.pos) out.f32(v);
                for (int16_t a : joint.ang) out.i16(a);
            } else if (joint.code & 3) {
                if (joint.code & 2) {
                    for (int16_t a : joint.ang2) out.i16(a);
                }
                for (int16_t a : joint.ang) out.i16(a);
            }
        }
        if (count == 0) break;
    }
}

std::vector<uint8_t> qvAnimFramesBytes(const std::vector<QVAnimFrame>& frames, const std::vector<uint8_t>& parents) {
    ByteWriter out;
    for (const QVAnimFrame& frame : frames) writeQVAnimFrame(out, frame, parents);
    return out.data();
}

std::vector<uint8_t> qv3AnimItemBytes(int32_t modelID, const std::vector<QVAnimFrame>& frames,
                                      const std::vector<uint8_t>& parents) {
    ByteWriter out;
    out.i32(modelID);
    out.bytes(qvAnimFramesBytes(frames, parents));
    return out.data();
}

bool writeQVAnmFile(const std::string& path, const std::vector<QVAnimFrame>& frames,
                    const std::vector<uint8_t>& parents) {
    return writeFileBytes(path, qvAnimFramesBytes(frames, parents));
}

std::vector<QVAnimFrame> qvSwingFrames(const std::vector<uint8_t>& parents, int numFrames, float amplitude,
                                       const std::vector<uint32_t>& codes) {
    std::vector<QVAnimFrame> frames(static_cast<size_t>(numFrames > 0 ? numFrames : 0));
    const float step = 6.2831853f / static_cast<float>(numFrames > 0 ? numFrames : 1);
    for (int f = 0; f < numFrames; ++f) {
        QVAnimFrame& frame = frames[static_cast<size_t>(f)];
        frame.joints.resize(parents.size());
        for (size_t j = 0; j < parents.size(); ++j) {
            QVAnimJoint& joint = frame.joints[j];
            joint.code = codes.empty() ? 1 : codes[j % codes.size()];
            const float phase = step * static_cast<float>(f) + 0.7f * static_cast<float>(j);
            qvPackAxisAngle(0.5f, 0.0f, 1.0f, amplitude * std::sin(phase), joint.ang);
            qvPackAxisAngle(0.0f, 0.0f, 1.0f, 0.5f * amplitude * std::sin(phase), joint.ang2);
            if (isRoot(parents, j)) joint.pos[1] = 2.0f * std::sin(2.0f * phase);
        }
    }
    return frames;
}
