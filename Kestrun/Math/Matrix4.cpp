#include "Kestrun/Math/Matrix4.h"

#include <cstring>
#include <utility>

void Matrix4::transpose() { mat4Transpose(*this); }

void Matrix4::swapRows(int32_t a, int32_t b) {
    if (a < 0 || a > 3 || b < 0 || b > 3 || a == b) return;
    for (int c = 0; c < 4; ++c) std::swap(m[a * 4 + c], m[b * 4 + c]);
}

float* Matrix4::row(int32_t i) { return &m[(i & 3) * 4]; }

const float* Matrix4::row(int32_t i) const { return &m[(i & 3) * 4]; }

float& Matrix4::element(int32_t i) { return m[i & 15]; }

float Matrix4::element(int32_t i) const { return m[i & 15]; }

void Matrix4::invert() {
    float t[16];
    for (int i = 0; i < 4; ++i) {
        t[i] = m[i * 4];
        t[i + 4] = m[i * 4 + 1];
        t[i + 8] = m[i * 4 + 2];
        t[i + 12] = m[i * 4 + 3];
    }

    float c[16];
    float p[12];
    // 2x2 minors of t's rows 2 and 3 give the first eight cofactors.
    p[0] = t[10] * t[15];
    p[1] = t[11] * t[14];
    p[2] = t[9] * t[15];
    p[3] = t[11] * t[13];
    p[4] = t[9] * t[14];
    p[5] = t[10] * t[13];
    p[6] = t[8] * t[15];
    p[7] = t[11] * t[12];
    p[8] = t[8] * t[14];
    p[9] = t[10] * t[12];
    p[10] = t[8] * t[13];
    p[11] = t[9] * t[12];
    c[0] = (p[0] * t[5] + p[3] * t[6] + p[4] * t[7]) - (p[1] * t[5] + p[2] * t[6] + p[5] * t[7]);
    c[1] = (p[1] * t[4] + p[6] * t[6] + p[9] * t[7]) - (p[0] * t[4] + p[7] * t[6] + p[8] * t[7]);
    c[2] = (p[2] * t[4] + p[7] * t[5] + p[10] * t[7]) - (p[3] * t[4] + p[6] * t[5] + p[11] * t[7]);
    c[3] = (p[5] * t[4] + p[8] * t[5] + p[11] * t[6]) - (p[4] * t[4] + p[9] * t[5] + p[10] * t[6]);
    c[4] = (p[1] * t[1] + p[2] * t[2] + p[5] * t[3]) - (p[0] * t[1] + p[3] * t[2] + p[4] * t[3]);
    c[5] = (p[0] * t[0] + p[7] * t[2] + p[8] * t[3]) - (p[1] * t[0] + p[6] * t[2] + p[9] * t[3]);
    c[6] = (p[3] * t[0] + p[6] * t[1] + p[11] * t[3]) - (p[2] * t[0] + p[7] * t[1] + p[10] * t[3]);
    c[7] = (p[4] * t[0] + p[9] * t[1] + p[10] * t[2]) - (p[5] * t[0] + p[8] * t[1] + p[11] * t[2]);

    // 2x2 minors of t's rows 0 and 1 give the last eight.
    p[0] = t[2] * t[7];
    p[1] = t[3] * t[6];
    p[2] = t[1] * t[7];
    p[3] = t[3] * t[5];
    p[4] = t[1] * t[6];
    p[5] = t[2] * t[5];
    p[6] = t[0] * t[7];
    p[7] = t[3] * t[4];
    p[8] = t[0] * t[6];
    p[9] = t[2] * t[4];
    p[10] = t[0] * t[5];
    p[11] = t[1] * t[4];
    c[8] = (p[0] * t[13] + p[3] * t[14] + p[4] * t[15]) - (p[1] * t[13] + p[2] * t[14] + p[5] * t[15]);
    c[9] = (p[1] * t[12] + p[6] * t[14] + p[9] * t[15]) - (p[0] * t[12] + p[7] * t[14] + p[8] * t[15]);
    c[10] = (p[2] * t[12] + p[7] * t[13] + p[10] * t[15]) - (p[3] * t[12] + p[6] * t[13] + p[11] * t[15]);
    c[11] = (p[5] * t[12] + p[8] * t[13] + p[11] * t[14]) - (p[4] * t[12] + p[9] * t[13] + p[10] * t[14]);
    c[12] = (p[2] * t[10] + p[5] * t[11] + p[1] * t[9]) - (p[4] * t[11] + p[0] * t[9] + p[3] * t[10]);
    c[13] = (p[8] * t[11] + p[0] * t[8] + p[7] * t[10]) - (p[6] * t[10] + p[9] * t[11] + p[1] * t[8]);
    c[14] = (p[6] * t[9] + p[11] * t[11] + p[3] * t[8]) - (p[10] * t[11] + p[2] * t[8] + p[7] * t[9]);
    c[15] = (p[10] * t[10] + p[4] * t[8] + p[9] * t[9]) - (p[8] * t[9] + p[11] * t[10] + p[5] * t[8]);

    const float det = t[0] * c[0] + t[1] * c[1] + t[2] * c[2] + t[3] * c[3];
    const float r = 1.0f / det;
    for (int k = 0; k < 16; ++k) m[k] = r * c[k];
}

Matrix4& Matrix4::operator*=(const Matrix4& other) {
    Matrix4 product;
    mat4MultiplyInto(*this, other, product);
    *this = product;
    return *this;
}

Matrix4& Matrix4::operator*=(float s) {
    for (float& e : m) e = e * s;
    return *this;
}

Matrix4& Matrix4::postMultiply(const Matrix4& other) {
    *this = mat4Multiply(*this, other);
    return *this;
}

Matrix4 mat4Add(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int k = 0; k < 16; ++k) r.m[k] = a.m[k] + b.m[k];
    return r;
}

Matrix4 mat4Sub(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int k = 0; k < 16; ++k) r.m[k] = a.m[k] - b.m[k];
    return r;
}

Matrix4 mat4Scale(const Matrix4& m, float s) {
    Matrix4 r = m;
    r *= s;
    return r;
}

Matrix4 mat4Scale(float s, const Matrix4& m) { return mat4Scale(m, s); }

Matrix4 mat4Divide(const Matrix4& m, float s) { return mat4Scale(m, 1.0f / s); }

Matrix4 mat4Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    mat4MultiplyInto(a, b, r);
    return r;
}

void mat4MultiplyInto(const Matrix4& a, const Matrix4& b, Matrix4& out) {
    // Row i of the product is the sum over k of a[i][k] times row k of b. By rows each sum is four
    // vector steps; per element they are the products and sums of r[i][j] = sum a[i][k] b[k][j],
    // from 0 and in ascending k, so the results are the same as element by element.
    typedef float Row __attribute__((vector_size(16)));
    Row rows[4];
    std::memcpy(rows, b.m, sizeof rows);
    for (int i = 0; i < 4; ++i) {
        const float* ai = &a.m[i * 4];
        Row sum = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 4; ++k) sum = sum + Row{ai[k], ai[k], ai[k], ai[k]} * rows[k];
        std::memcpy(&out.m[i * 4], &sum, sizeof sum);
    }
}

Vector3 mat4TransformPoint(const Matrix4& m, const Vector3& p) {
    return Vector3(((m.m[0] * p.x + m.m[1] * p.y) + m.m[2] * p.z) + m.m[3],
                   ((m.m[4] * p.x + m.m[5] * p.y) + m.m[6] * p.z) + m.m[7],
                   ((m.m[8] * p.x + m.m[9] * p.y) + m.m[10] * p.z) + m.m[11]);
}

Vector4 mat4TransformVector4(const Matrix4& m, const Vector4& v) {
    float r[4];
    for (int i = 0; i < 4; ++i) {
        const float* row = &m.m[i * 4];
        r[i] = ((row[0] * v.x + row[1] * v.y) + row[2] * v.z) + row[3] * v.w;
    }
    return Vector4(r[0], r[1], r[2], r[3]);
}

void mat4Transpose(Matrix4& m) {
    std::swap(m.m[1], m.m[4]);
    std::swap(m.m[2], m.m[8]);
    std::swap(m.m[3], m.m[12]);
    std::swap(m.m[6], m.m[9]);
    std::swap(m.m[7], m.m[13]);
    std::swap(m.m[11], m.m[14]);
}
