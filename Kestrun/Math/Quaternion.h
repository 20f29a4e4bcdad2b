#pragma once
// Rotation quaternion: four packed floats x, y, z, w with w the real part; the rotation by angle t
// about the unit axis n is (n sin(t/2), cos(t/2)). Default construction leaves the components
// unset; Quaternion{x, y, z, w} sets them. Products are Hamilton's, so rotating by
// quatMultiply(a, b) rotates by b first. Angles of the axis-angle forms are degrees.
#include "Kestrun/Math/Vector3.h"

struct Quaternion {
    float x, y, z, w;

    // Completes x, y, z with the negative w of unit length (0 when x, y, z are already longer than
    // 1), then normalises all four through quatNormalize.
    void computeW();
    // v rotated by the normalised copy of this quaternion (q v q*). Rotated vectors come out
    // shorter by fastInvSqrt(1)^2, about 0.99662. The first call of the run logs its operands.
    Vector3 rotate(const Vector3& v) const;
    // Radians of Rz(Z) Ry(Y) Rx(X) (X applied first); Y within [-pi/2, pi/2].
    void toEuler(float* outX, float* outY, float* outZ) const;
};

// (0, 0, 0, 1): the rotation of a joint for which a frame holds no data.
extern const Quaternion quatIdentity;

// Scales by fastInvSqrt of the squared length, so a unit quaternion ends at length 0.99830717;
// the zero quaternion stays zero.
void quatNormalize(Quaternion& q);
// Conjugate over the squared length; out may be q. The zero quaternion gives NaNs.
void quatInverse(const Quaternion& q, Quaternion& out);
Quaternion quatMultiply(const Quaternion& a, const Quaternion& b);
// out may be a or b.
void quatMultiplyInto(const Quaternion& a, const Quaternion& b, Quaternion& out);
// out may be q.
void quatSquare(const Quaternion& q, Quaternion& out);
void axisAngleToQuat(float degrees, Vector3 axis, Quaternion& out);
// The rotation axis; (x, y, z) undivided near the identity. No angle.
void quatToAxis(const Quaternion& q, Vector3& out);
// From a (t = 0) to b (t = 1) along the arc the two span, not necessarily the shorter one. Equal
// inputs, and inputs whose dot product lies outside [-1, 1], give a.
void quatSlerp(const Quaternion& a, const Quaternion& b, float t, Quaternion& out);
