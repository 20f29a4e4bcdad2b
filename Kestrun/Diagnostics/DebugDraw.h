#pragma once
// Debug drawing of skeletons: a joint's coordinate frame as outlined arrows with an optional
// number, and one arrow with a two-stroke head. Header code, compiled into each module that draws.
#include <GL/gl.h>

#include <cstdint>
#include <cstdio>

#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Vector3.h"
#include "Kestrun/Host/HostGlobals.h"

// One colour per axis (matrix row), two sets.
inline constexpr float kJointAxisPalette[2][3][3] = {
    {{1, 0, 0}, {1, 1, 0}, {0, 0, 1}},
    {{1, 0, 1}, {0, 1, 0}, {0, 1, 1}},
};
inline constexpr float kJointOutlineWidth = 0.5f;  // times the axis length
inline constexpr float kJointColourWidth = 0.4f;
inline constexpr float kJointLabelLift = 10.0f;
inline constexpr int32_t kJointNoLabel = -1;

static inline void glVertexOf(const Vector3& v) {
    glVertex3f(v.x, v.y, v.z);
}

// Shaft from base to tip; each head stroke leans 45 degrees back from the tip, 0.5 units along
// the shaft, whatever the arrow's length. An arrow without length has no direction, so no head.
static inline void drawBoneArrow(const Vector3& base, const Vector3& tip) {
    Vector3 back = vec3Sub(base, tip);
    glBegin(GL_LINES);
    glVertexOf(base);
    glVertexOf(tip);
    if (back.x != 0.0f || back.y != 0.0f || back.z != 0.0f) {
        back.normalize();
        Vector3 e1, e2;
        vec3MakeBasis(back, e1, e2);
        const Vector3 h1 = vec3Scale(vec3Add(e1, back), 0.5f);
        const Vector3 h2 = vec3Scale(vec3Add(e2, back), 0.5f);
        glVertexOf(tip);
        glVertexOf(vec3Add(tip, h1));
        glVertexOf(tip);
        glVertexOf(vec3Add(tip, h2));
    }
    glEnd();
}

// Rows 0 to 2 of the matrix, times length, as arrows from its translation: black at width
// length x 0.5, then the set's colour at length x 0.4 on top. A label other than -1 is printed
// through the bitmap font 10 units above the origin. Leaves GL_TEXTURE_2D enabled.
static inline void drawJointAxes(const Matrix4& matrix, float length, int colourSet, int32_t label) {
    const int set = colourSet & 1;  // modulo 2, and never outside the palette
    const float* m = matrix.m;
    const Vector3 origin(m[3], m[7], m[11]);
    glDisable(GL_TEXTURE_2D);
    for (int k = 0; k < 3; ++k) {
        const Vector3 axis(m[k * 4] * length, m[k * 4 + 1] * length, m[k * 4 + 2] * length);
        const Vector3 tip = vec3Add(origin, axis);
        glLineWidth(length * kJointOutlineWidth);
        glColor3f(0.0f, 0.0f, 0.0f);
        drawBoneArrow(origin, tip);
        glLineWidth(length * kJointColourWidth);
        glColor3fv(kJointAxisPalette[set][k]);
        drawBoneArrow(origin, tip);
    }
    if (label != kJointNoLabel) {
        glRasterPos3f(origin.x, origin.y + kJointLabelLift, origin.z);
        char text[16];
        const int n = std::snprintf(text, sizeof text, "%4ld", static_cast<long>(label));
        glListBase(fontBase);
        glCallLists(n, GL_UNSIGNED_BYTE, text);
    }
    glEnable(GL_TEXTURE_2D);
}
