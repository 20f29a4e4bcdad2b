#include "Kestrun/Math/Matrix3.h"

#include <utility>

namespace {

// Upper-left 3x3 of a Matrix4, in Matrix3 element order.
constexpr int kUpperLeft[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};

} // namespace

Matrix3& Matrix3::operator=(const Matrix4& other) {
    for (int k = 0; k < 9; ++k) m[k] = other.m[kUpperLeft[k]];
    return *this;
}

Matrix4& Matrix4::operator=(const Matrix3& other) {
    for (int k = 0; k < 9; ++k) m[kUpperLeft[k]] = other.m[k];
    return *this;
}

float* Matrix3::row(int32_t i) {
    int start = (i & 3) * 3;
    if (start == 9) start = 0;
    return &m[start];
}

void Matrix3::swapCorners() { std::swap(m[2], m[6]); }

void Matrix3::swapRows(int32_t a, int32_t b) {
    if (a < 0 || a > 2 || b < 0 || b > 2 || a == b) return;
    for (int c = 0; c < 3; ++c) std::swap(m[a * 3 + c], m[b * 3 + c]);
}

float& Matrix3::element(int32_t i) {
    int k = i & 15;
    if (k > 8) k = 8;
    return m[k];
}

float Matrix3::element(int32_t i) const { return const_cast<Matrix3&>(*this).element(i); }

Matrix3& Matrix3::operator*=(const Matrix3& other) {
    *this = mat3Multiply(*this, other);
    return *this;
}

Matrix3& Matrix3::operator*=(float s) {
    for (float& e : m) e = e * s;
    return *this;
}

Matrix3 mat3Add(const Matrix3& a, const Matrix3& b) {
    Matrix3 r;
    for (int k = 0; k < 9; ++k) r.m[k] = a.m[k] + b.m[k];
    return r;
}

Matrix3 mat3Sub(const Matrix3& a, const Matrix3& b) {
    Matrix3 r;
    for (int k = 0; k < 9; ++k) r.m[k] = a.m[k] - b.m[k];
    return r;
}

Vector3 mat3TransformVector(const Matrix3& m, const Vector3& v) {
    return Vector3((m.m[0] * v.x + m.m[1] * v.y) + m.m[2] * v.z,
                   (m.m[3] * v.x + m.m[4] * v.y) + m.m[5] * v.z,
                   (m.m[6] * v.x + m.m[7] * v.y) + m.m[8] * v.z);
}

Matrix3 mat3Multiply(const Matrix3& a, const Matrix3& b) {
    Matrix3 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum = sum + a.m[i * 3 + k] * b.m[k * 3 + j];
            r.m[i * 3 + j] = sum;
        }
    }
    return r;
}

Matrix3 mat3Scale(const Matrix3& m, float s) {
    Matrix3 r = m;
    r *= s;
    return r;
}

Matrix3 mat3Scale(float s, const Matrix3& m) { return mat3Scale(m, s); }

Matrix3 mat3Divide(const Matrix3& m, float s) { return mat3Scale(m, 1.0f / s); }
