#include "Kestrun/Camera/Camera.h"

#include "Kestrun/Log/LogMessage.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kSmallestProjectionValue = 1e-7f;

float toFloat(double value) { return static_cast<float>(value); }

// Below lo (or NaN) becomes lo, above hi becomes hi.
float clampSpeed(float value, float lo, float hi) {
    if (!(value >= lo)) return lo;
    if (value > hi) return hi;
    return value;
}

} // namespace

Camera::Camera() : spare0(0), spare1(0), speedLow(1.0f), speedHigh(1.0f), spare2(0) {}

void Camera::createCamView(float viewAng, float aspectRat, float nearPlane, float newFarPlane) {
    if (!(viewAng >= kSmallestProjectionValue) || !(aspectRat >= kSmallestProjectionValue)) {
        // "%f" of a huge value runs to dozens of digits: the line is cut at the buffer's end.
        char line[128];
        std::snprintf(line, sizeof line,
                      "ERROR: Camera::createCamView -Illegal Values: viewAng: %f  aspectRat: %f",
                      static_cast<double>(viewAng), static_cast<double>(aspectRat));
        logMessage(1, "%s", line);
        logMessage(1, "ERROR: Camera::createCamView - set to default values: viewAng: 75.0  aspectRat: 1.0");
        viewAng = 75.0f;
        aspectRat = 1.0f;
    }
    farPlane = newFarPlane;
    tanHalfFov = toFloat(std::tan(static_cast<double>(viewAng * 0.5f * kDegreesToRadians)));

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(viewAng, aspectRat, nearPlane, farPlane);
}

void Camera::setAngles(int yaw, int pitch) {
    const float a = static_cast<float>(yaw) * kDegreesToRadians;
    const float b = static_cast<float>(pitch) * kDegreesToRadians;
    const float cosA = toFloat(std::cos(static_cast<double>(a)));
    const float cosB = toFloat(std::cos(static_cast<double>(b)));
    const float sinA = toFloat(std::sin(static_cast<double>(a)));
    const float sinB = toFloat(std::sin(static_cast<double>(b)));

    const Vector3 dir(sinA * cosB, -sinB, cosB * cosA);
    up = Vector3(sinA * sinB, cosB, sinB * cosA);
    target = vec3Add(eye, dir);
    right = Vector3(cosA, 0.0f, -sinA);

    orientation = Matrix4();
    const Vector3* rows[3] = {&right, &up, &dir};
    for (int r = 0; r < 3; ++r) {
        float* row = orientation.row(r);
        row[0] = rows[r]->x;
        row[1] = rows[r]->y;
        row[2] = rows[r]->z;
    }
    mat4Transpose(orientation);
}

void Camera::moveForward(float amount) {
    const Vector3 delta = vec3Scale(vec3Sub(target, eye), amount);
    eye += delta;
    target += delta;
}

void Camera::strafe(float amount) {
    const Vector3 delta = vec3Scale(amount, right);
    eye += delta;
    target += delta;
}

void Camera::updateView() {
    const Vector3 dir = vec3Sub(target, eye);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 0, dir.x, dir.y, dir.z, up.x, up.y, up.z);
    glGetFloatv(GL_MODELVIEW_MATRIX, viewRotation.m);

    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);

    lastEye = eye;
    lastViewDir = dir;
}

void Camera::adjustSpeedLow(float delta) { speedLow = clampSpeed(speedLow + delta, 1.0f, 10.0f); }

void Camera::adjustSpeedHigh(float delta) { speedHigh = clampSpeed(speedHigh + delta, 1.0f, 20.0f); }
