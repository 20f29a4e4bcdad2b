#include "Kestrun/Math/Quaternion.h"

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Math/FastMath.h"

#include <cmath>

const Quaternion quatIdentity{0.0f, 0.0f, 0.0f, 1.0f};

namespace {

// Cleared by the first rotate of the run, which logs its operands once.
bool g_rotateLogPending = true;

float toFloat(double value) { return static_cast<float>(value); }

constexpr float kDegreesToRadians = 0.017453292f;

} // namespace

void Quaternion::computeW() {
    const float radicand = ((1.0f - x * x) - y * y) - z * z;
    if (radicand >= 0.0f)
        w = -toFloat(std::sqrt(static_cast<double>(radicand)));
    else
        w = 0.0f; // also for NaN
    quatNormalize(*this);
}

Vector3 Quaternion::rotate(const Vector3& v) const {
    Quaternion n = *this;
    const Quaternion p{v.x, v.y, v.z, 0.0f};
    quatNormalize(n);
    const Quaternion c{-n.x, -n.y, -n.z, n.w};
    if (g_rotateLogPending) {
        logMessage(3,
                   "This: %f  %f  %f  %f\nOrig: %f  %f  %f  %f\nConj: %f  %f  %f  %f\n"
                   "tVert: %f  %f  %f  %f\n",
                   x, y, z, w, n.x, n.y, n.z, n.w, c.x, c.y, c.z, c.w, p.x, p.y, p.z, p.w);
    }
    const Quaternion r = quatMultiply(quatMultiply(n, p), c);
    g_rotateLogPending = false;
    return Vector3(r.x, r.y, r.z);
}

void Quaternion::toEuler(float* outX, float* outY, float* outZ) const {
    float s = (x * z - w * y) * -2.0f;
    const float a = 2.0f * (y * z + w * x);
    const float b = ((w * w - x * x) - y * y) + z * z;
    const float c = 2.0f * (y * x + w * z);
    const float d = ((w * w + x * x) - y * y) - z * z;
    if (s > 1.0f) s = 1.0f;
    if (!(s >= -1.0f)) s = -1.0f; // also for NaN
    *outX = toFloat(std::atan2(static_cast<double>(a), static_cast<double>(b)));
    *outY = toFloat(std::asin(static_cast<double>(s)));
    *outZ = toFloat(std::atan2(static_cast<double>(c), static_cast<double>(d)));
}

void quatNormalize(Quaternion& q) {
    const float lengthSquared = ((q.x * q.x + q.y * q.y) + q.z * q.z) + q.w * q.w;
    const float k = fastInvSqrt(lengthSquared);
    q.x = q.x * k;
    q.y = q.y * k;
    q.z = q.z * k;
    q.w = q.w * k;
}

void quatInverse(const Quaternion& q, Quaternion& out) {
    const float n = ((q.x * q.x + q.y * q.y) + q.z * q.z) + q.w * q.w;
    out.x = -q.x / n;
    out.y = -q.y / n;
    out.z = -q.z / n;
    out.w = q.w / n;
}

Quaternion quatMultiply(const Quaternion& a, const Quaternion& b) {
    Quaternion r;
    quatMultiplyInto(a, b, r);
    return r;
}

void quatMultiplyInto(const Quaternion& a, const Quaternion& b, Quaternion& out) {
    const float w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    const float x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
    const float y = a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z;
    const float z = a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x;
    out.w = w;
    out.x = x;
    out.y = y;
    out.z = z;
}

void quatSquare(const Quaternion& q, Quaternion& out) {
    const float k = 2.0f * q.w;
    out.w = q.w * q.w - ((q.x * q.x + q.y * q.y) + q.z * q.z);
    out.x = k * q.x;
    out.y = k * q.y;
    out.z = k * q.z;
}

void axisAngleToQuat(float degrees, Vector3 axis, Quaternion& out) {
    const float radians = degrees * kDegreesToRadians;
    vec3Normalize(axis);
    const float half = radians * 0.5f;
    const float w = toFloat(std::cos(static_cast<double>(half)));
    const float s = toFloat(std::sin(static_cast<double>(half)));
    out.x = axis.x * s;
    out.y = axis.y * s;
    out.z = axis.z * s;
    out.w = w;
}

void quatToAxis(const Quaternion& q, Vector3& out) {
    const float threshold = 0.0005f;
    float s = toFloat(std::sqrt(static_cast<double>(1.0f - q.w * q.w)));
    if (!(s >= threshold)) s = 1.0f; // near the identity, and NaN for |w| > 1
    out.x = q.x / s;
    out.y = q.y / s;
    out.z = q.z / s;
}

void quatSlerp(const Quaternion& a, const Quaternion& b, float t, Quaternion& out) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    const float theta = toFloat(std::acos(static_cast<double>(dot)));
    // At theta 0 both weights would divide by sin(0) = 0; outside acos's domain there is no arc.
    if (theta == 0.0f || std::isnan(theta)) {
        out = a;
        return;
    }
    const float sinTheta = toFloat(std::sin(static_cast<double>(theta)));
    const float kb = toFloat(std::sin(static_cast<double>(theta * t))) / sinTheta;
    const float ka = toFloat(std::sin(static_cast<double>((1.0f - t) * theta))) / sinTheta;
    out.x = kb * b.x + ka * a.x;
    out.y = kb * b.y + ka * a.y;
    out.z = kb * b.z + ka * a.z;
    out.w = kb * b.w + ka * a.w;
}
