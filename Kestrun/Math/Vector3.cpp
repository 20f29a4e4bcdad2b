#include "Kestrun/Math/Vector3.h"

#include "Kestrun/Math/FastMath.h"

#include <cmath>

const Vector3 vec3Zero(0.0f, 0.0f, 0.0f);
const Vector3 vec3AxisX(1.0f, 0.0f, 0.0f);
const Vector3 vec3AxisY(0.0f, 1.0f, 0.0f);
const Vector3 vec3AxisZ(0.0f, 0.0f, 1.0f);

float& Vector3::operator[](int32_t i) {
    switch (i % 3) {
    case 0: return x;
    case 1: return y;
    default: return z;
    }
}

float Vector3::operator[](int32_t i) const { return const_cast<Vector3&>(*this)[i]; }

Vector3& Vector3::normalize() {
    const float lengthSquared = x * x + y * y + z * z;
    const float r = static_cast<float>(1.0 / std::sqrt(static_cast<double>(lengthSquared)));
    x = r * x;
    y = r * y;
    z = r * z;
    return *this;
}

void Vector3::operator+=(const Vector3& v) {
    x += v.x;
    y += v.y;
    z += v.z;
}

void Vector3::operator-=(const Vector3& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
}

void Vector3::operator*=(const Vector3& v) {
    x = x * v.x;
    y = y * v.y;
    z = z * v.z;
}

void Vector3::operator*=(float s) {
    x = s * x;
    y = s * y;
    z = s * z;
}

void Vector3::cross(const Vector3& v) {
    const float cx = y * v.z - z * v.y;
    const float cy = z * v.x - x * v.z;
    const float cz = x * v.y - y * v.x;
    x = cx;
    y = cy;
    z = cz;
}

void Vector3::operator/=(const Vector3& v) {
    x = x / v.x;
    y = y / v.y;
    z = z / v.z;
}

void Vector3::operator/=(float s) {
    const float r = reciprocalEstimate(s);
    x = x * r;
    y = y * r;
    z = z * r;
}

Vector3& Vector3::negate() {
    x = -x;
    y = -y;
    z = -z;
    return *this;
}

bool operator==(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

Vector3& vec3Normalize(Vector3& v) { return v.normalize(); }

double vec3DistanceSquared(const Vector3& a, const Vector3& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

double vec3Distance(const Vector3& a, const Vector3& b) { return std::sqrt(vec3DistanceSquared(a, b)); }

void vec3Max(const Vector3& a, const Vector3& b, Vector3& out) {
    out.x = a.x > b.x ? a.x : b.x;
    out.y = a.y > b.y ? a.y : b.y;
    out.z = a.z > b.z ? a.z : b.z;
}

void vec3Min(const Vector3& a, const Vector3& b, Vector3& out) {
    out.x = a.x < b.x ? a.x : b.x;
    out.y = a.y < b.y ? a.y : b.y;
    out.z = a.z < b.z ? a.z : b.z;
}

void vec3MakeBasis(Vector3& dir, Vector3& b1, Vector3& b2) {
    const float ax = std::fabs(dir.x);
    const float ay = std::fabs(dir.y);
    const float az = std::fabs(dir.z);

    enum Axis { AxisX, AxisY, AxisZ };
    Axis smallest;
    if (ax > ay)
        smallest = ay > az ? AxisZ : AxisY;
    else
        smallest = ax > az ? AxisZ : AxisX;

    Axis helper = smallest;
    if (smallest == AxisZ) {
        // Off the smallest axis by way of the largest, so the helper is never along dir.
        Axis largest;
        if (ax < ay)
            largest = ay < az ? AxisZ : AxisY;
        else
            largest = ax < az ? AxisZ : AxisX;
        helper = largest == AxisY ? AxisX : AxisY;
    }

    if (helper == AxisY) {
        b1 = vec3AxisY;
        b1.cross(dir);
        b2 = dir;
        b2.cross(b1);
    } else {
        b2 = dir;
        b2.cross(vec3AxisX);
        b1 = b2;
        b1.cross(dir);
    }
    dir.normalize();
    b1.normalize();
    b2.normalize();
}

Vector3 vec3Add(const Vector3& a, const Vector3& b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }

Vector3 vec3Sub(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }

Vector3 vec3Scale(const Vector3& v, const float& s) { return Vector3(v.x * s, v.y * s, v.z * s); }

Vector3 vec3Scale(const float& s, const Vector3& v) { return vec3Scale(v, s); }

Vector3 vec3Div(const Vector3& v, const float& s) {
    const float r = 1.0f / s;
    return Vector3(r * v.x, r * v.y, r * v.z);
}
