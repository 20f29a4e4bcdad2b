#pragma once
// 4x4 float matrix, row-major (element r * 4 + c), points as column vectors: the translation of an
// affine matrix lies in elements 3, 7 and 11. OpenGL's array order is column-major, so the sixteen
// floats of a Matrix4 handed to or read from OpenGL are the transpose. Constructed as the identity.
// Row and element numbers are masked, never rejected; arithmetic faults pass through as inf/NaN.
#include "Kestrun/Math/Quaternion.h"
#include "Kestrun/Math/Vector3.h"
#include "Kestrun/Math/Vector4.h"

#include <cstdint>

struct Matrix3;

struct Matrix4 {
    float m[16];

    constexpr Matrix4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

    // Writes the upper-left 3x3; the translation and row 3 stay.
    Matrix4& operator=(const Matrix3& other);

    void transpose();
    // Rows outside 0-3, or equal rows, leave the matrix unchanged.
    void swapRows(int32_t a, int32_t b);
    // Row (i & 3), element (i & 15).
    float* row(int32_t i);
    const float* row(int32_t i) const;
    float& element(int32_t i);
    float element(int32_t i) const;
    // Adjugate over the determinant; a singular matrix becomes inf/NaN.
    void invert();
    // this = this * other
    Matrix4& operator*=(const Matrix4& other);
    Matrix4& operator*=(float s);
    // this = this * other
    Matrix4& postMultiply(const Matrix4& other);
};
static_assert(sizeof(Matrix4) == 64, "Matrix4 is sixteen packed floats in file records");

Matrix4 mat4Add(const Matrix4& a, const Matrix4& b);
Matrix4 mat4Sub(const Matrix4& a, const Matrix4& b);
Matrix4 mat4Scale(const Matrix4& m, float s);
Matrix4 mat4Scale(float s, const Matrix4& m);
// Every element times one reciprocal of s.
Matrix4 mat4Divide(const Matrix4& m, float s);
// a * b: applied to points, b first. The result may be assigned back to a or b.
Matrix4 mat4Multiply(const Matrix4& a, const Matrix4& b);
// out = a * b, written while it accumulates: out must be neither a nor b.
void mat4MultiplyInto(const Matrix4& a, const Matrix4& b, Matrix4& out);
// Rows 0-2 applied to (p, 1); row 3 is not read and nothing is divided by w.
Vector3 mat4TransformPoint(const Matrix4& m, const Vector3& p);
Vector4 mat4TransformVector4(const Matrix4& m, const Vector4& v);
void mat4Transpose(Matrix4& m);

// Rotation matrix of q as stored (not normalised first), translation 0.
void quatToMatrix(const Quaternion& q, Matrix4& out);
// The same matrix from undoubled products; may differ in the last bits.
void quatToMatrixNew(const Quaternion& q, Matrix4& out);
// Quaternion of m's upper-left 3x3, not normalised (the identity gives w = 1.0016958).
void mat4ToQuat(Quaternion& out, const Matrix4& m);
void axisAngleToMatrix(float degrees, Vector3 axis, Matrix4& out);
void axisAngleToMatrixQuat(float degrees, Vector3 axis, Matrix4& out, Quaternion& outQuat);
