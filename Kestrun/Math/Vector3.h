#pragma once
// Three packed floats x, y, z and nothing else: points, directions and offsets, also embedded in
// on-disk records. Members change the vector in place; the vec3 functions return a new value.
// Default construction leaves the components as the storage held them. Copies are bit copies, so
// -0 and NaN payloads survive.
#include <cstdint>

struct Vector3 {
    float x, y, z;

    Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // Any index is accepted: i mod 3 with the sign of i; remainders 2, -1 and -2 give z.
    float& operator[](int32_t i);
    float operator[](int32_t i) const;

    // Exact square root and division; the zero vector becomes NaN.
    Vector3& normalize();
    void operator+=(const Vector3& v);
    void operator-=(const Vector3& v);
    void operator*=(const Vector3& v);
    void operator*=(float s);
    // this = this x v
    void cross(const Vector3& v);
    void operator/=(const Vector3& v);
    // Multiplies by reciprocalEstimate(s), which is up to 1.5625 % small unless s is a power of two.
    void operator/=(float s);
    Vector3& negate();
};
static_assert(sizeof(Vector3) == 12, "Vector3 is a packed float triple in file records");

// Exact comparison; +0 equals -0.
bool operator==(const Vector3& a, const Vector3& b);
bool operator!=(const Vector3& a, const Vector3& b);

Vector3& vec3Normalize(Vector3& v);
// Differences and sums in double precision.
double vec3DistanceSquared(const Vector3& a, const Vector3& b);
double vec3Distance(const Vector3& a, const Vector3& b);
// On equal components (+0 against -0 included) b's bit pattern wins; out may be a or b.
void vec3Max(const Vector3& a, const Vector3& b, Vector3& out);
void vec3Min(const Vector3& a, const Vector3& b, Vector3& out);
// Unit b1, b2 perpendicular to dir and to each other, cross(b1, b2) along dir; dir is normalised.
void vec3MakeBasis(Vector3& dir, Vector3& b1, Vector3& b2);
Vector3 vec3Add(const Vector3& a, const Vector3& b);
Vector3 vec3Sub(const Vector3& a, const Vector3& b);
Vector3 vec3Scale(const Vector3& v, const float& s);
Vector3 vec3Scale(const float& s, const Vector3& v);
// One true reciprocal, then three products.
Vector3 vec3Div(const Vector3& v, const float& s);

extern const Vector3 vec3Zero;
extern const Vector3 vec3AxisX;
extern const Vector3 vec3AxisY;
extern const Vector3 vec3AxisZ;
