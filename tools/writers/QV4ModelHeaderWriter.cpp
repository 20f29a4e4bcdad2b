#include "tools/writers/QV4ModelHeaderWriter.h"

#include <cmath>

QV4Matrix qv4Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

QV4Matrix qv4Translation(float x, float y, float z) {
    return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
}

QV4Matrix qv4RotationTranslation(float degrees, float ax, float ay, float az, float tx, float ty, float tz) {
    const float len = std::sqrt(ax * ax + ay * ay + az * az);
    const float x = ax / len, y = ay / len, z = az / len;
    const float a = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(a), s = std::sin(a), t = 1 - c;
    return {t * x * x + c,     t * x * y - s * z, t * x * z + s * y, tx,
            t * x * y + s * z, t * y * y + c,     t * y * z - s * x, ty,
            t * x * z - s * y, t * y * z + s * x, t * z * z + c,     tz,
            0,                 0,                 0,                 1};
}

QV4Matrix qv4Multiply(const QV4Matrix& a, const QV4Matrix& b) {
    QV4Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = sum;
        }
    return r;
}

namespace {

void writeTransposed(ByteWriter& out, const QV4Matrix& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out.f32(m[r * 4 + c]);
}

int32_t rel(const ByteWriter& out, size_t base) {
    return static_cast<int32_t>(out.size() - base);
}

} // namespace

QV4HeaderLayout writeQV4ModelHeader(ByteWriter& out, const QV4Skeleton& s) {
    namespace f = qv4_header_field;
    QV4HeaderLayout layout;
    layout.base = out.size();
    const size_t base = layout.base;
    out.zeros(128);
    out.patchI32(base + 0, s.modelMarker);
    out.patchI32(base + 4, s.modelNum);
    out.patchI32(base + f::numMatSet1, static_cast<int32_t>(s.joints.size()));
    out.patchI32(base + f::numMatSet2, static_cast<int32_t>(s.bones.size()));
    out.patchI32(base + f::numVertSects, s.numVertSects);
    out.patchI32(base + f::offsetVertSects, s.offsetVertSects);
    out.patchI32(base + f::numAltVertSects, s.numAltVertSects);
    out.patchI32(base + f::offsetAltVertSects, s.offsetAltVertSects);
    out.patchI32(base + f::numTexSetIDs, static_cast<int32_t>(s.texSetIDs.size()));
    out.patchI32(base + f::numTexIDMapping, static_cast<int32_t>(s.texIDMapping.size() / 2));
    out.patchI32(base + f::numQuatData, static_cast<int32_t>(s.quatData.size()));
    out.patchI32(base + f::numQ5_mh, static_cast<int32_t>(s.assemblies.size()));

    out.patchI32(base + f::offsetMatSet1, rel(out, base));
    for (const QV4Matrix& m : s.joints) writeTransposed(out, m);
    out.patchI32(base + f::offsetMatSet2, rel(out, base));
    for (const QV4Matrix& m : s.bones) writeTransposed(out, m);
    out.patchI32(base + f::offsetSeqDat1, rel(out, base));
    for (size_t j = 0; j < s.joints.size(); ++j) out.u8(j < s.parents.size() ? s.parents[j] : 255);
    out.patchI32(base + f::offsetSeqDat2, rel(out, base));
    for (size_t b = 0; b < s.bones.size(); ++b) {
        out.u8(b < s.boneTags.size() ? s.boneTags[b] : 0);
        out.u8(b < s.boneJoints.size() ? s.boneJoints[b] : 0);
    }
    out.patchI32(base + f::offsetTexSetIDs, rel(out, base));
    for (int32_t id : s.texSetIDs) out.i32(id);
    out.patchI32(base + f::offsetTexIDMapping, rel(out, base));
    for (size_t i = 0; i < (s.texIDMapping.size() / 2) * 2; ++i) out.i32(s.texIDMapping[i]);
    out.patchI32(base + f::offsetQuatData, rel(out, base));
    for (const auto& q : s.quatData)
        for (int16_t v : q) out.i16(v);

    out.patchI32(base + f::offsetQ5_mh, rel(out, base));
    layout.assemblyRecords = out.size();
    out.zeros(8 * s.assemblies.size());
    for (size_t i = 0; i < s.assemblies.size(); ++i) {
        out.patchI32(layout.assemblyRecords + 8 * i, static_cast<int32_t>(s.assemblies[i].size() / 8));
        out.patchI32(layout.assemblyRecords + 8 * i + 4, rel(out, base));
        out.bytes(s.assemblies[i]);
    }

    out.patchI32(base + f::offsetExtents, rel(out, base));
    for (float v : s.extents) out.f32(v);
    out.patchI32(base + f::offset_q7_mh, rel(out, base));
    layout.q7Long = out.size();
    out.i32(0);
    if (s.hasAffine) {
        out.patchI32(layout.q7Long, rel(out, base));
        for (int16_t v : s.qa1) out.i16(v);
        for (float v : s.q2) out.f32(v);
    }
    layout.end = out.size();
    return layout;
}

QV4Skeleton qv4ChainSkeleton(int joints) {
    QV4Skeleton s;
    QV4Matrix world = qv4Identity();
    for (int j = 0; j < joints; ++j) {
        const QV4Matrix local = qv4RotationTranslation(10.0f * static_cast<float>(j + 1), 0, 0, 1,
                                                       j == 0 ? 0.0f : 1.0f, 0.5f, 0);
        world = qv4Multiply(world, local);
        s.joints.push_back(world);
        s.parents.push_back(j == 0 ? 255 : static_cast<uint8_t>(j - 1));
        s.bones.push_back(qv4Translation(0.1f * static_cast<float>(j), 0, 0));
        s.boneJoints.push_back(static_cast<uint8_t>(j));
        s.boneTags.push_back(static_cast<uint8_t>(j + 1));
    }
    return s;
}
