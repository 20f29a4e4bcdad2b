#pragma once
// The viewer's free-flying perspective camera. All fields are public: the viewer places the eye
// (and resets the rest) directly. setAngles runs every frame and rebuilds target, up and right
// from absolute yaw and pitch, so only the eye carries over between frames. Every operation that
// touches OpenGL needs the viewer's context current.
//
// Conventions: yaw 0 and pitch 0 look along +z with up +y and right +x. Through the look-at the
// screen's right-hand side is -right, so a positive strafe moves the view to the left; a positive
// yaw turns towards +x (left on screen), a positive pitch looks down.
#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Quaternion.h"
#include "Kestrun/Math/Vector3.h"
#include "platform/Win32Types.h"

struct Camera {
    DWORD spare0;
    DWORD spare1;
    float speedLow;  // within [1, 10]
    float speedHigh; // within [1, 20]
    Vector3 eye;
    Vector3 target; // eye plus the unit view direction after setAngles
    Vector3 up;
    Vector3 right;
    DWORD spare2;
    Quaternion spareRotation;
    Matrix4 orientation;  // columns right, up, view direction
    Matrix4 viewRotation; // the rotation-only view matrix as OpenGL returns it (transposed)
    Vector3 lastEye;      // eye at the last updateView
    Vector3 lastViewDir;  // target - eye at the last updateView
    float farPlane;
    float tanHalfFov;

    Camera();

    // Vertical field of view in degrees and width over height; a value below 1e-7 (or NaN) in
    // either is logged and both fall back to 75 degrees and 1.0. Leaves GL_PROJECTION current.
    void createCamView(float viewAng, float aspectRat, float nearPlane, float farPlane);
    // Absolute angles in whole degrees.
    void setAngles(int yaw, int pitch);
    // Moves eye and target by amount * (target - eye): a distance while that has unit length.
    void moveForward(float amount);
    // Moves eye and target by amount * right.
    void strafe(float amount);
    // Loads the frame's modelview matrix and leaves GL_MODELVIEW current.
    void updateView();
    void adjustSpeedLow(float delta);
    void adjustSpeedHigh(float delta);
};

// Defined with the other global objects, in their fixed order (QV_initial_loader/GlobalObjects).
extern Camera viewCam;
