#include "Kestrun/Math/Vector4.h"

#include "Kestrun/Math/FastMath.h"

#include <cmath>

const Vector4 vec4Zero(0.0f, 0.0f, 0.0f, 0.0f);
const Vector4 vec4AxisX(1.0f, 0.0f, 0.0f, 0.0f);
const Vector4 vec4AxisY(0.0f, 1.0f, 0.0f, 0.0f);
const Vector4 vec4AxisZ(0.0f, 0.0f, 1.0f, 0.0f);

float& Vector4::operator[](int32_t i) {
    switch (i % 4) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: return w;
    }
}

float Vector4::operator[](int32_t i) const { return const_cast<Vector4&>(*this)[i]; }

Vector4& Vector4::normalize() {
    const float lengthSquared = x * x + y * y + z * z + w * w;
    const float r = static_cast<float>(1.0 / std::sqrt(static_cast<double>(lengthSquared)));
    x = r * x;
    y = r * y;
    z = r * z;
    w = r * w;
    return *this;
}

void Vector4::operator+=(const Vector4& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    w += v.w;
}

void Vector4::operator-=(const Vector4& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    w -= v.w;
}

void Vector4::operator*=(const Vector4& v) {
    x = x * v.x;
    y = y * v.y;
    z = z * v.z;
    w = w * v.w;
}

void Vector4::operator*=(float s) {
    x = s * x;
    y = s * y;
    z = s * z;
    w = s * w;
}

void Vector4::cross(const Vector4& v) {
    const float cx = y * v.z - z * v.y;
    const float cy = z * v.x - x * v.z;
    const float cz = x * v.y - y * v.x;
    x = cx;
    y = cy;
    z = cz;
}

void Vector4::operator/=(const Vector4& v) {
    x = x / v.x;
    y = y / v.y;
    z = z / v.z;
    w = w / v.w;
}

void Vector4::operator/=(float s) {
    const float r = reciprocalEstimate(s);
    x = x * r;
    y = y * r;
    z = z * r;
    w = w * r;
}

Vector4& Vector4::negate() {
    x = -x;
    y = -y;
    z = -z;
    w = -w;
    return *this;
}

bool operator==(const Vector4& a, const Vector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

void vec4Normalize(Vector4& v) {
    const float lengthSquared = v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w;
    const float r = fastInvSqrt(lengthSquared);
    v.x = v.x * r;
    v.y = v.y * r;
    v.z = v.z * r;
    v.w = v.w * r;
}

double vec4Distance(const Vector4& a, const Vector4& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    const double dw = static_cast<double>(a.w) - b.w;
    return std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
}

void vec4Max(const Vector4& a, const Vector4& b, Vector4& out) {
    out.x = a.x > b.x ? a.x : b.x;
    out.y = a.y > b.y ? a.y : b.y;
    out.z = a.z > b.z ? a.z : b.z;
    out.w = a.w > b.w ? a.w : b.w;
}

void vec4Min(const Vector4& a, const Vector4& b, Vector4& out) {
    out.x = a.x < b.x ? a.x : b.x;
    out.y = a.y < b.y ? a.y : b.y;
    out.z = a.z < b.z ? a.z : b.z;
    out.w = a.w < b.w ? a.w : b.w;
}

Vector4 vec4Add(const Vector4& a, const Vector4& b) {
    return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}

Vector4 vec4Sub(const Vector4& a, const Vector4& b) {
    return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}

Vector4 vec4Scale(const Vector4& v, const float& s) { return Vector4(v.x * s, v.y * s, v.z * s, v.w * s); }

Vector4 vec4Scale(const float& s, const Vector4& v) { return vec4Scale(v, s); }

Vector4 vec4Div(const Vector4& v, const float& s) {
    const float r = 1.0f / s;
    return Vector4(r * v.x, r * v.y, r * v.z, r * v.w);
}
