// Debug drawing, recorded call by call: the drawing code is header code, so this test compiles it
// against recorders of the GL calls it makes (the segments, their colours and widths, the label
// text and the state it leaves behind), with no driver in between.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <vector>

namespace rec {

struct Segment {
    float a[3], b[3];
    float colour[3];
    float width;
};

struct Calls {
    std::vector<Segment> segments;
    std::vector<float> pending;  // vertices of the open batch
    GLenum mode = 0;
    float colour[3] = {};
    float width = 1;
    float raster[3] = {};
    bool rasterSet = false;
    GLuint listBase = 0;
    std::string text;
    bool texture2D = false;
    int textureToggles = 0;
} calls;

void begin(GLenum mode) { calls.mode = mode; calls.pending.clear(); }
void vertex(float x, float y, float z) { calls.pending.insert(calls.pending.end(), {x, y, z}); }
void end() {
    EXPECT_EQ(calls.mode, GLenum(GL_LINES));
    for (size_t i = 0; i + 6 <= calls.pending.size(); i += 6) {
        Segment s;
        for (int k = 0; k < 3; ++k) {
            s.a[k] = calls.pending[i + k];
            s.b[k] = calls.pending[i + 3 + k];
            s.colour[k] = calls.colour[k];
        }
        s.width = calls.width;
        calls.segments.push_back(s);
    }
    calls.mode = 0;
}
void colour3f(float r, float g, float b) { calls.colour[0] = r, calls.colour[1] = g, calls.colour[2] = b; }
void colour3fv(const float* c) { colour3f(c[0], c[1], c[2]); }
void lineWidth(float w) { calls.width = w; }
void rasterPos3f(float x, float y, float z) {
    calls.raster[0] = x, calls.raster[1] = y, calls.raster[2] = z;
    calls.rasterSet = true;
}
void listBase(GLuint base) { calls.listBase = base; }
void callLists(GLsizei n, GLenum type, const void* lists) {
    EXPECT_EQ(type, GLenum(GL_UNSIGNED_BYTE));
    calls.text.assign(static_cast<const char*>(lists), static_cast<size_t>(n));
}
void enable(GLenum cap) { if (cap == GL_TEXTURE_2D) calls.texture2D = true, ++calls.textureToggles; }
void disable(GLenum cap) { if (cap == GL_TEXTURE_2D) calls.texture2D = false, ++calls.textureToggles; }

} // namespace rec

#define glBegin rec::begin
#define glEnd rec::end
#define glVertex3f rec::vertex
#define glColor3f rec::colour3f
#define glColor3fv rec::colour3fv
#define glLineWidth rec::lineWidth
#define glRasterPos3f rec::rasterPos3f
#define glListBase rec::listBase
#define glCallLists rec::callLists
#define glEnable rec::enable
#define glDisable rec::disable
#include "Kestrun/Diagnostics/DebugDraw.h"

namespace {

class DebugDraw : public ::testing::Test {
protected:
    void SetUp() override {
        rec::calls = {};
        rec::calls.texture2D = true;
        fontBase = 1000;
    }
};

void expectPoint(const float* p, float x, float y, float z, const char* what) {
    EXPECT_NEAR(p[0], x, 1e-4) << what;
    EXPECT_NEAR(p[1], y, 1e-4) << what;
    EXPECT_NEAR(p[2], z, 1e-4) << what;
}

void expectColour(const rec::Segment& s, float r, float g, float b, const char* what) {
    EXPECT_EQ(s.colour[0], r) << what;
    EXPECT_EQ(s.colour[1], g) << what;
    EXPECT_EQ(s.colour[2], b) << what;
}

float distance(const float* a, const float* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

} // namespace

TEST_F(DebugDraw, IdentityDrawsBlackRimmedArrowsAlongTheAxes) {
    drawJointAxes(Matrix4(), 20.0f, 0, kJointNoLabel);
    const auto& s = rec::calls.segments;
    ASSERT_EQ(s.size(), 18u);  // 3 axes x (black, colour) x (shaft, two strokes)
    const float colours[3][3] = {{1, 0, 0}, {1, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        const rec::Segment& black = s[axis * 6];
        const rec::Segment& coloured = s[axis * 6 + 3];
        expectColour(black, 0, 0, 0, "rim");
        EXPECT_EQ(black.width, 10.0f);
        expectColour(coloured, colours[axis][0], colours[axis][1], colours[axis][2], "axis");
        EXPECT_EQ(coloured.width, 8.0f);
        float tip[3] = {0, 0, 0};
        tip[axis] = 20;
        expectPoint(black.a, 0, 0, 0, "base");
        expectPoint(black.b, tip[0], tip[1], tip[2], "tip");
        expectPoint(coloured.b, tip[0], tip[1], tip[2], "tip");
    }
    // State left behind: texturing on, the last width and colour.
    EXPECT_TRUE(rec::calls.texture2D);
    EXPECT_EQ(rec::calls.textureToggles, 2);
    EXPECT_EQ(rec::calls.width, 8.0f);
    EXPECT_EQ(rec::calls.colour[2], 1.0f);
    EXPECT_FALSE(rec::calls.rasterSet);
}

TEST_F(DebugDraw, HeadStrokesLeanBackHalfAUnitAlongTheShaft) {
    // Arrows in several directions, long and shorter than the head.
    const Vector3 tips[] = {{10, 0, 0}, {0, -3, 0}, {1, 2, 2}, {0.2f, 0, 0}};
    for (const Vector3& t : tips) {
        rec::calls = {};
        drawBoneArrow(Vector3(0, 0, 0), t);
        const auto& s = rec::calls.segments;
        ASSERT_EQ(s.size(), 3u);
        const float tip[3] = {t.x, t.y, t.z};
        const float len = distance(s[0].a, s[0].b);
        for (int k = 1; k < 3; ++k) {
            expectPoint(s[k].a, t.x, t.y, t.z, "stroke starts at the tip");
            EXPECT_NEAR(distance(s[k].a, s[k].b), std::sqrt(2.0f) / 2, 1e-4);
            // 0.5 back along the shaft: the stroke's end projects onto it 0.5 short of the tip.
            float along = 0;
            for (int i = 0; i < 3; ++i) along += (tip[i] - s[k].b[i]) * tip[i] / len;
            EXPECT_NEAR(along, 0.5f, 1e-4);
        }
        // The two strokes are at right angles to each other's sideways part.
        float dot = 0;
        for (int i = 0; i < 3; ++i) dot += (s[1].b[i] - s[1].a[i]) * (s[2].b[i] - s[2].a[i]);
        EXPECT_NEAR(dot, 0.25f, 1e-4);  // (e1 + d)/2 . (e2 + d)/2 with e1, e2, d orthonormal
    }
}

TEST_F(DebugDraw, AxesAreRowsStartingAtTheTranslation) {
    Matrix4 m;
    // Row 0 along +y, row 1 along -x, row 2 along +z, translation (5, 6, 7).
    const float rows[16] = {0, 1, 0, 5, -1, 0, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) m.m[i] = rows[i];
    drawJointAxes(m, 2.0f, 3, kJointNoLabel);
    const auto& s = rec::calls.segments;
    ASSERT_EQ(s.size(), 18u);
    expectPoint(s[0].a, 5, 6, 7, "origin");
    expectPoint(s[0].b, 5, 8, 7, "row 0");
    expectPoint(s[6].b, 3, 6, 7, "row 1");
    expectPoint(s[12].b, 5, 6, 9, "row 2");
    // Colour set 3 draws like set 1.
    expectColour(s[3], 1, 0, 1, "magenta");
    expectColour(s[9], 0, 1, 0, "green");
    expectColour(s[15], 0, 1, 1, "cyan");
    EXPECT_EQ(s[0].width, 1.0f);
    EXPECT_EQ(s[3].width, 0.8f);
}

TEST_F(DebugDraw, LabelIsPrintedRightAlignedAboveTheOrigin) {
    Matrix4 m;
    m.m[3] = 1, m.m[7] = 2, m.m[11] = 3;
    drawJointAxes(m, 1.0f, 0, 7);
    EXPECT_EQ(rec::calls.text, "   7");
    EXPECT_EQ(rec::calls.listBase, 1000u);
    EXPECT_TRUE(rec::calls.rasterSet);
    expectPoint(rec::calls.raster, 1, 12, 3, "ten units up");
    rec::calls = {};
    drawJointAxes(m, 1.0f, 0, 123456);
    EXPECT_EQ(rec::calls.text, "123456");
    rec::calls = {};
    drawJointAxes(m, 1.0f, 0, kJointNoLabel);
    EXPECT_TRUE(rec::calls.text.empty());
    EXPECT_EQ(rec::calls.listBase, 0u);
}

TEST_F(DebugDraw, ArrowWithoutLengthDrawsItsShaftOnly) {
    drawBoneArrow(Vector3(1, 2, 3), Vector3(1, 2, 3));
    ASSERT_EQ(rec::calls.segments.size(), 1u);
    expectPoint(rec::calls.segments[0].b, 1, 2, 3, "tip");
    // A zero row of a joint matrix gives such an arrow.
    rec::calls = {};
    Matrix4 m;
    m.m[0] = 0;
    drawJointAxes(m, 5.0f, 0, kJointNoLabel);
    for (const rec::Segment& s : rec::calls.segments)
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(std::isnan(s.b[i]));
}
