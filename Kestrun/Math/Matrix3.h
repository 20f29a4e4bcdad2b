#pragma once
// 3x3 float matrix, row-major (element r * 3 + c), vectors as columns; constructed as the identity.
// Row and element numbers are masked and clamped into the matrix, never rejected.
#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Vector3.h"

#include <cstdint>

struct Matrix3 {
    float m[9];

    constexpr Matrix3() : m{1, 0, 0, 0, 1, 0, 0, 0, 1} {}

    // Takes the upper-left 3x3 of other.
    Matrix3& operator=(const Matrix4& other);

    // Row (i & 3), where row 3 is row 0.
    float* row(int32_t i);
    // Exchanges element 2 with element 6 only.
    void swapCorners();
    // Rows outside 0-2, or equal rows, leave the matrix unchanged.
    void swapRows(int32_t a, int32_t b);
    // Element (i & 15), where 9 to 15 are element 8.
    float& element(int32_t i);
    float element(int32_t i) const;
    // this = this * other
    Matrix3& operator*=(const Matrix3& other);
    Matrix3& operator*=(float s);
};

Matrix3 mat3Add(const Matrix3& a, const Matrix3& b);
Matrix3 mat3Sub(const Matrix3& a, const Matrix3& b);
Vector3 mat3TransformVector(const Matrix3& m, const Vector3& v);
// a * b; the result may be assigned back to a or b.
Matrix3 mat3Multiply(const Matrix3& a, const Matrix3& b);
Matrix3 mat3Scale(const Matrix3& m, float s);
Matrix3 mat3Scale(float s, const Matrix3& m);
// Every element times one reciprocal of s.
Matrix3 mat3Divide(const Matrix3& m, float s);
