// Conversions between rotation matrices, quaternions and axis-angle rotations.
#include "Kestrun/Math/FastMath.h"
#include "Kestrun/Math/Matrix4.h"

namespace {

void writeRotation(Matrix4& out, float r00, float r01, float r02, float r10, float r11, float r12,
                   float r20, float r21, float r22) {
    float* e = out.m;
    e[0] = r00, e[1] = r01, e[2] = r02, e[3] = 0.0f;
    e[4] = r10, e[5] = r11, e[6] = r12, e[7] = 0.0f;
    e[8] = r20, e[9] = r21, e[10] = r22, e[11] = 0.0f;
    e[12] = 0.0f, e[13] = 0.0f, e[14] = 0.0f, e[15] = 1.0f;
}

} // namespace

void quatToMatrix(const Quaternion& q, Matrix4& out) {
    const float x2 = 2.0f * q.x, y2 = 2.0f * q.y, z2 = 2.0f * q.z;
    const float xx = q.x * x2, xy = q.x * y2, xz = q.x * z2;
    const float yy = q.y * y2, yz = q.y * z2, zz = q.z * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    writeRotation(out,
                  1.0f - (yy + zz), xy - wz, xz + wy,
                  xy + wz, 1.0f - (xx + zz), yz - wx,
                  xz - wy, yz + wx, 1.0f - (xx + yy));
}

void quatToMatrixNew(const Quaternion& q, Matrix4& out) {
    const float xx = q.x * q.x, xy = q.x * q.y, xz = q.x * q.z, xw = q.x * q.w;
    const float yy = q.y * q.y, yz = q.y * q.z, yw = q.y * q.w;
    const float zz = q.z * q.z, zw = q.z * q.w;
    writeRotation(out,
                  1.0f - 2.0f * (yy + zz), 2.0f * (xy - zw), 2.0f * (xz + yw),
                  2.0f * (xy + zw), 1.0f - 2.0f * (xx + zz), 2.0f * (yz - xw),
                  2.0f * (xz - yw), 2.0f * (yz + xw), 1.0f - 2.0f * (xx + yy));
}

void mat4ToQuat(Quaternion& out, const Matrix4& matrix) {
    const float* m = matrix.m;
    const float trace = ((1.0f + m[0]) + m[5]) + m[10];
    if (trace > 1e-8f) {
        const float s = 0.5f * fastInvSqrt(trace);
        out.x = (m[9] - m[6]) * s;
        out.y = (m[2] - m[8]) * s;
        out.z = (m[4] - m[1]) * s;
        out.w = 0.25f / s;
    } else if (m[0] > m[5] && m[0] > m[10]) {
        const float s = 0.5f * fastInvSqrt(((1.0f + m[0]) - m[5]) - m[10]);
        out.x = 0.25f / s;
        out.y = (m[4] + m[1]) * s;
        out.z = (m[2] + m[8]) * s;
        out.w = (m[9] - m[6]) * s;
    } else if (m[5] > m[10]) {
        const float s = 0.5f * fastInvSqrt(((1.0f + m[5]) - m[0]) - m[10]);
        out.x = (m[4] + m[1]) * s;
        out.y = 0.25f / s;
        out.z = (m[9] + m[6]) * s;
        out.w = (m[2] - m[8]) * s;
    } else {
        const float s = 0.5f * fastInvSqrt(((1.0f + m[10]) - m[0]) - m[5]);
        out.x = (m[2] + m[8]) * s;
        out.y = (m[9] + m[6]) * s;
        out.z = 0.25f / s;
        out.w = (m[4] - m[1]) * s;
    }
}

void axisAngleToMatrixQuat(float degrees, Vector3 axis, Matrix4& out, Quaternion& outQuat) {
    axisAngleToQuat(degrees, axis, outQuat);
    quatToMatrix(outQuat, out);
}

void axisAngleToMatrix(float degrees, Vector3 axis, Matrix4& out) {
    Quaternion q;
    axisAngleToMatrixQuat(degrees, axis, out, q);
}
