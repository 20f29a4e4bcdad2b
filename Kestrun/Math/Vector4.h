#pragma once
// Four packed floats x, y, z, w and nothing else: homogeneous points, skinned positions and the
// four-float fields of the model and scene records. Same conventions as Vector3: members work in
// place, the vec4 functions return a new value, default construction leaves the components unset.
#include <cstdint>

struct Vector4 {
    float x, y, z, w;

    Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Any index is accepted: i mod 4 with the sign of i; remainders 3, -1, -2 and -3 give w.
    float& operator[](int32_t i);
    float operator[](int32_t i) const;

    // Exact square root and division over all four components.
    Vector4& normalize();
    void operator+=(const Vector4& v);
    void operator-=(const Vector4& v);
    void operator*=(const Vector4& v);
    void operator*=(float s);
    // (x, y, z) = (x, y, z) x (v.x, v.y, v.z); w stays.
    void cross(const Vector4& v);
    void operator/=(const Vector4& v);
    // Multiplies by reciprocalEstimate(s), which is up to 1.5625 % small unless s is a power of two.
    void operator/=(float s);
    Vector4& negate();
};
static_assert(sizeof(Vector4) == 16, "Vector4 is a packed float quadruple in file records");

bool operator==(const Vector4& a, const Vector4& b);
bool operator!=(const Vector4& a, const Vector4& b);

// Scales by fastInvSqrt of the squared length: up to 0.18 % short of unit length; zero stays zero.
void vec4Normalize(Vector4& v);
double vec4Distance(const Vector4& a, const Vector4& b);
void vec4Max(const Vector4& a, const Vector4& b, Vector4& out);
void vec4Min(const Vector4& a, const Vector4& b, Vector4& out);
Vector4 vec4Add(const Vector4& a, const Vector4& b);
Vector4 vec4Sub(const Vector4& a, const Vector4& b);
Vector4 vec4Scale(const Vector4& v, const float& s);
Vector4 vec4Scale(const float& s, const Vector4& v);
Vector4 vec4Div(const Vector4& v, const float& s);

// Directions: their w is 0.
extern const Vector4 vec4Zero;
extern const Vector4 vec4AxisX;
extern const Vector4 vec4AxisY;
extern const Vector4 vec4AxisZ;
