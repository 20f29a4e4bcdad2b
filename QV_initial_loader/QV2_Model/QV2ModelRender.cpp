#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "Kestrun/Diagnostics/DebugDraw.h"
#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Math/SkinKernel.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV2_Model/QV2ModelSkin.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"

uint8_t qv2RenderTrace = 0;

namespace {

const char* const kSource = "QV2_Model";

void traceMatrix(const char* label, const Matrix4& m) { dumpMatrix(label, m.m); }

// title: the heading after the joint's number, with its underline.
void traceJoints(const char* title, const char* label, const Matrix4* matrices, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        logMessage(1, " %2d. %s", static_cast<int>(i), title);
        traceMatrix(label, matrices[i]);
    }
}

// Slot bytes reach the first 256 palette entries.
constexpr size_t kSlotBytes = 256;

// The bone's matrix placed on its joint's final matrix.
Matrix4 placedBone(const qv2_model& model, const QV2Pose& pose, int32_t bone) {
    return mat4Multiply(pose.joints[model.m_dynHeader.boneJoint(bone)],
                        model.m_dynHeader.matSet2[static_cast<size_t>(bone)]);
}

// A texture the index cannot give draws with name 1, while that names a texture: binding an
// unused name would make one that nothing releases (it draws the same, untextured). After the
// first draw of a load the index's traces are muted, so that a missing key is written once.
GLuint primitiveTexture(const qv2_model& model, int32_t texID, bool firstDraw) {
    char key[24];
    qv2PrimitiveTextureKey(model, texID, key, sizeof key);
    const bool debug = o_debug;
    if (!firstDraw) o_debug = false;
    const GLuint texture = g_qv2TexIndex.GetTex(key, true);
    o_debug = debug;
    if (texture != 0) return texture;
    return glIsTexture(1) ? 1 : 0;
}

// The model walk's draws, made on the current GL context.
struct GlModelCalls {
    bool firstDraw = false;

    // Each joint's line from its parent, then its axes.
    void skeleton(const qv2_model& model, const QV2Pose& pose) {
        for (int32_t i = 0; i < pose.reached; ++i) {
            const uint8_t parent = model.m_dynHeader.hierarchy[static_cast<size_t>(i)];
            if (parent != kQV4RootJoint) {
                const float* from = pose.joints[parent].m;
                const float* to = pose.joints[static_cast<size_t>(i)].m;
                glLineWidth(2.0f);
                glColor3f(1.0f, 1.0f, 1.0f);
                glBegin(GL_LINES);
                glVertex3f(from[3], from[7], from[11]);
                glVertex3f(to[3], to[7], to[11]);
                glEnd();
            }
            drawJointAxes(pose.joints[static_cast<size_t>(i)], 9.0f, 1, i);
        }
    }

    void large(const qv2_model& model, const qv2_vertex_data_long& prim, const std::vector<qv2_large_vertex>& unpacked,
               const std::vector<Vector4>& skinned, const std::vector<GLuint>& sequence) {
        glFrontFace(GL_CCW);
        checkGLError(611, kSource, "Before Render");
        glActiveTextureARB(GL_TEXTURE0_ARB);
        checkGLError(614, kSource, "Before 1");
        const GLuint texture = primitiveTexture(model, prim.m_texHeader.texID, firstDraw);
        if (qv2AlphaTestOff(prim)) glDisable(GL_ALPHA_TEST);
        else glEnable(GL_ALPHA_TEST);   // with whichever alpha function is current
        glBindTexture(GL_TEXTURE_2D, texture);
        checkGLError(620, kSource, "Before 2");
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        checkGLError(623, kSource, "Before 3");
        glVertexPointer(4, GL_FLOAT, sizeof(Vector4), skinned.data());
        glClientActiveTextureARB(GL_TEXTURE0_ARB);
        checkGLError(626, kSource, "Before 4");
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        checkGLError(628, kSource, "Before 5");
        glTexCoordPointer(2, GL_FLOAT, sizeof(qv2_large_vertex), unpacked.empty() ? nullptr : &unpacked[0].u);
        checkGLError(630, kSource, "Before 6");
        glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(sequence.size()), GL_UNSIGNED_INT, sequence.data());
        checkGLError(632, kSource, "Before 7");
        glDisableClientState(GL_VERTEX_ARRAY);
        checkGLError(634, kSource, "Before 8");
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_ALPHA_TEST);
        glFlush();
    }

    void small(const qv2_model& model, const qv2_vertex_data_short& prim, const std::vector<Vector4>& skinned,
               const std::vector<GLint>& indices) {
        glActiveTextureARB(GL_TEXTURE0_ARB);
        const GLuint texture = primitiveTexture(model, prim.m_texHeader.texID, firstDraw);
        glBindTexture(GL_TEXTURE_2D, texture);
        checkGLError(645, kSource, "Before 2");
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        checkGLError(648, kSource, "Before 3");
        glVertexPointer(4, GL_FLOAT, sizeof(Vector4), skinned.data());
        glClientActiveTextureARB(GL_TEXTURE0_ARB);
        checkGLError(651, kSource, "Before 4-2");
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        checkGLError(653, kSource, "Before 5-2");
        glTexCoordPointer(2, GL_FLOAT, sizeof(qv2_small_vertex), &model.m_smallSet.m_pVerts[0].u);
        checkGLError(655, kSource, "Before 6-2");
        glDrawElements(GL_TRIANGLE_STRIP, prim.m_dataHeader.numIndex, GL_UNSIGNED_INT,
                       indices.data() + prim.m_dataHeader.startIndex);
        checkGLError(658, kSource, "Before 7-2");
        glDisableClientState(GL_VERTEX_ARRAY);
        checkGLError(660, kSource, "Before 8-2");
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_ALPHA_TEST);
        glFlush();
    }
};

// The bind pose of every joint, as the draw without an animation uses it.
QV2Pose bindPose(const qv2_model& model) {
    QV2Pose pose;
    pose.reached = model.m_modelHeader.numMatSet1;
    pose.joints.assign(model.m_dynHeader.matSet1.begin(), model.m_dynHeader.matSet1.begin() + pose.reached);
    return pose;
}

} // namespace

void composeQV2Pose(const qv2_model& model, QV2Pose& pose, bool trace, bool renderTrace, bool translationOnly) {
    const int32_t joints = model.m_modelHeader.numMatSet1;
    const qv4_model_header_dynamic& dyn = model.m_dynHeader;
    if (!model.m_bAnimLoaded || !model.m_pcAnimMat) {
        pose = bindPose(model);
        return;
    }
    pose.joints.assign(static_cast<size_t>(joints), Matrix4());
    if (trace) logMessage(1, "Starting animation mat setup");
    const int32_t n = std::max<int32_t>(0, std::min(model.m_lNumAnimMat, joints));
    pose.reached = n;
    if (renderTrace)
        logMessage(1, "It has %ld matricies... and %ld anim mat", static_cast<long>(n),
                   static_cast<long>(model.m_lNumAnimMat));
    std::vector<Matrix4> forward(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t parent = dyn.hierarchy[static_cast<size_t>(i)];
        if (parent == kQV4RootJoint) continue;
        Matrix4& f = forward[static_cast<size_t>(i)];
        f = mat4Multiply(model.m_pcInvMat[parent], dyn.matSet1[static_cast<size_t>(i)]);
        if (translationOnly) {
            float* e = f.m;
            e[0] = e[5] = e[10] = 1.0f;
            e[1] = e[2] = e[4] = e[6] = e[8] = e[9] = 0.0f;
        }
    }
    if (renderTrace) {
        traceJoints("Joint Position Matrix\n--------------------------", "l_pcForwardMat[ k ]", forward.data(), n);
        logMessage(1, "###############################################################");
        traceJoints("Animation Matrix\n--------------------------", "m_pcAnimMat[ k ]", model.m_pcAnimMat, n);
        logMessage(1, "###############################################################");
    }
    std::vector<Matrix4> dispFinal(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        dispFinal[static_cast<size_t>(i)] = mat4Multiply(forward[static_cast<size_t>(i)], model.m_pcAnimMat[i]);
    if (renderTrace)
        traceJoints("Anim & Joint Matrix\n--------------------------", "m_pcDispFinal[ k ]", dispFinal.data(), n);
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t parent = dyn.hierarchy[static_cast<size_t>(i)];
        pose.joints[static_cast<size_t>(i)] = parent == kQV4RootJoint
                                                  ? dispFinal[static_cast<size_t>(i)]
                                                  : mat4Multiply(pose.joints[parent], dispFinal[static_cast<size_t>(i)]);
    }
    if (renderTrace) {
        traceJoints("Final Animation Matrix\n---------------------------", "l_pcAnimMat[ k ]", pose.joints.data(), n);
        logMessage(1, "Finished data computations...");
        logMessage(1, "Deleted extra maticies");
    }
}

void buildQV2Palette(const qv2_model& model, const qv2_vertex_data_long& prim, const QV2Pose& pose,
                     std::vector<Matrix4>& palette) {
    palette.clear();
    palette.reserve(prim.seqData1.size() + prim.seqData2.size());
    for (int16_t joint : prim.seqData1) palette.push_back(pose.joints[static_cast<size_t>(joint)]);
    for (int16_t bone : prim.seqData2) palette.push_back(placedBone(model, pose, bone));
}

void buildQV2BindPalette(const qv2_model& model, const qv2_vertex_data_long& prim, std::vector<Matrix4>& palette) {
    palette.clear();
    palette.reserve(prim.seqData1.size() + prim.seqData2.size());
    for (int16_t joint : prim.seqData1) palette.push_back(model.m_dynHeader.matSet1[static_cast<size_t>(joint)]);
    for (int16_t bone : prim.seqData2) palette.push_back(model.m_pcBoneMat[static_cast<size_t>(bone)]);
}

void skinQV2LargePrimitive(const qv2_model& model, const qv2_vertex_data_long& prim,
                           const std::vector<Matrix4>& palette, std::vector<qv2_large_vertex>& unpacked,
                           std::vector<Vector4>& skinned, bool trace, bool tracePalette) {
    const int32_t n = prim.m_dataHeader.numIndex;
    const int16_t* indices = model.m_largeSet.m_psIndices.data() + prim.m_dataHeader.startIndex;
    unpacked.resize(static_cast<size_t>(n));
    skinned.resize(static_cast<size_t>(n));
    const size_t entries = palette.size();
    const size_t used = std::min(entries, kSlotBytes);
    SkinMatrix columns[kSlotBytes];
    for (size_t e = 0; e < used; ++e) columns[e] = skinMatrixOf(palette[e]);
    for (int32_t i = 0; i < n; ++i) {
        const qv2_large_vertex& vertex = model.m_largeSet.m_pVerts[static_cast<size_t>(indices[i])];
        unpacked[static_cast<size_t>(i)] = vertex;
        if (entries == 0) {
            skinned[static_cast<size_t>(i)] = Vector4(vertex.position[0], vertex.position[1], vertex.position[2], 1.0f);
            continue;
        }
        const uint8_t* slots = vertex.paletteIndex;
        if (tracePalette)
            logMessage(1, "matricies: %ld  %ld  %ld  %ld", static_cast<long>(slots[0]), static_cast<long>(slots[1]),
                       static_cast<long>(slots[2]), static_cast<long>(slots[3]));
        if (trace) {
            bool outside = false;
            for (int s = 0; s < 4; ++s) outside |= slots[s] != kQV2PaletteDefault && slots[s] >= entries;
            if (outside)
                logMessage(1, "TERMINAL ERROR::: The matrix is out of range [%d %d %d %d]", slots[0], slots[1],
                           slots[2], slots[3]);
        }
        const SkinPoint p = skinPointOf(vertex.position);
        SkinFloat4 sum = {0, 0, 0, 0};
        // 255 stands for entry 0, also in a palette that holds an entry 255; so does any entry
        // the palette does not hold.
        for (int s = 0; s < 4; ++s) {
            const uint8_t slot = slots[s] != kQV2PaletteDefault && slots[s] < used ? slots[s] : 0;
            sum += skinWeighted(columns[slot], p, vertex.weights[s]);
        }
        skinned[static_cast<size_t>(i)] = skinPosition(sum);
    }
}

void skinQV2SmallPrimitive(const qv2_model& model, const qv2_vertex_data_short& prim, const QV2Pose& pose,
                           std::vector<Vector4>& skinned, bool renderTrace) {
    const std::vector<qv2_small_vertex>& verts = model.m_smallSet.m_pVerts;
    const int16_t* indices = model.m_smallSet.m_psIndices.data() + prim.m_dataHeader.startIndex;
    for (int32_t i = 0; i < prim.m_dataHeader.numIndex; ++i) {
        const int16_t v = indices[i];
        const qv2_small_vertex& vertex = verts[static_cast<size_t>(v)];
        const int16_t* mat = vertex.matIndex;
        if (renderTrace)
            logMessage(2, "\tMat index: %ld %ld %ld %ld\tWeights: %f\t%f\t%f\t%f", static_cast<long>(mat[0]),
                       static_cast<long>(mat[1]), static_cast<long>(mat[2]), static_cast<long>(mat[3]),
                       static_cast<double>(vertex.weights[0]), static_cast<double>(vertex.weights[1]),
                       static_cast<double>(vertex.weights[2]), static_cast<double>(vertex.weights[3]));
        const Vector4 position(vertex.position[0], vertex.position[1], vertex.position[2], vertex.position[3]);
        Vector4 sum(0.0f, 0.0f, 0.0f, 0.0f);
        for (int k = 0; k < 4; ++k) {
            Matrix4 m;
            if (mat[k] != kQV2NoMatrix) m = k == 0 ? pose.joints[static_cast<size_t>(mat[k])] : placedBone(model, pose, mat[k]);
            sum = vec4Add(sum, vec4Scale(mat4TransformVector4(m, position), vertex.weights[k]));
        }
        sum.w = 1.0f;
        skinned[static_cast<size_t>(v)] = sum;
    }
}

void qv2PrimitiveTextureKey(const qv2_model& model, int32_t texID, char* key, size_t size) {
    const int32_t setIndex = model.m_dynHeader.texIDMapping[static_cast<size_t>(texID) * 2];
    std::snprintf(key, size, "%ld", static_cast<long>(model.m_dynHeader.texSetIDs[static_cast<size_t>(setIndex)]));
}

bool qv2AlphaTestOff(const qv2_vertex_data_long& prim) { return prim.m_dataHeader.q1_vpdh == 1; }

namespace {

// The small set's working arrays: positions that no small primitive reaches stay stored.
void prepareSmallSet(const qv2_model& model, std::vector<Vector4>& skinned, std::vector<GLint>& indices) {
    if (model.m_modelHeader.numAltVertSects == 0) return;
    skinned.reserve(model.m_smallSet.m_pVerts.size());
    for (const qv2_small_vertex& v : model.m_smallSet.m_pVerts)
        skinned.emplace_back(v.position[0], v.position[1], v.position[2], 1.0f);
    indices.assign(model.m_smallSet.m_psIndices.begin(), model.m_smallSet.m_psIndices.end());
}

// Every large primitive with the small primitives that follow it.
template <class Sink>
void drawPrimitives(const qv2_model& model, const QV2Pose& pose, QV2DrawKind kind, bool trace, bool renderTrace,
                    Sink& sink) {
    std::vector<Vector4> smallSkinned;
    std::vector<GLint> smallIndices;
    prepareSmallSet(model, smallSkinned, smallIndices);
    const bool animated = kind == QV2DrawKind::Animated;
    const int32_t count = model.m_largeSet.m_lNumPrims;
    std::vector<Matrix4> palette;
    std::vector<qv2_large_vertex> unpacked;
    std::vector<Vector4> skinned;
    std::vector<GLuint> sequence;
    for (int32_t j = 0; j < count; ++j) {
        const qv2_vertex_data_long& prim = model.m_largeSet.m_pPrims[static_cast<size_t>(j)];
        if (kind == QV2DrawKind::Bind) buildQV2BindPalette(model, prim, palette);
        else buildQV2Palette(model, prim, pose, palette);
        if (animated && trace)
            logMessage(1, "Generating Large Prim %ld of %ld\n\tNum Mat = %ld", static_cast<long>(j),
                       static_cast<long>(count), static_cast<long>(palette.size()));
        skinQV2LargePrimitive(model, prim, palette, unpacked, skinned, trace, renderTrace && j == 0);
        sequence.resize(unpacked.size());
        for (size_t i = 0; i < sequence.size(); ++i) sequence[i] = static_cast<GLuint>(i);
        sink.large(model, prim, unpacked, skinned, sequence);
        long last = -1;
        for (size_t i = 0; i < model.m_smallSet.m_pPrims.size(); ++i) {
            const qv2_vertex_data_short& small = model.m_smallSet.m_pPrims[i];
            if (small.m_dataHeader.q8_vpdh != j) continue;
            if (animated && trace)
                logMessage(1, "CHECK: j = %ld\ti = %ld\tlast_i = %ld\tnumIndex = %ld", static_cast<long>(j),
                           static_cast<long>(i), last, static_cast<long>(small.m_dataHeader.numIndex));
            last = static_cast<long>(i);
            skinQV2SmallPrimitive(model, small, pose, smallSkinned, animated ? trace : renderTrace);
            sink.small(model, small, smallSkinned, smallIndices);
        }
    }
}

// The draw of one kind: the first one after a load traces, and clears the flag that says so
// (the bind-pose draws neither trace nor clear it).
template <class Sink>
void drawModel(qv2_model& model, QV2DrawKind kind, bool translationOnly, Sink& sink) {
    if (kind == QV2DrawKind::Bind) {
        if (model.m_bLoaded) drawPrimitives(model, bindPose(model), kind, false, false, sink);
        return;
    }
    qv2RenderTrace = model.m_bFirstRender;
    if (!model.m_bLoaded) return;
    const bool trace = qv2RenderTrace != 0;
    sink.firstDraw = trace;
    QV2Pose pose;
    composeQV2Pose(model, pose, trace, trace && o_debug_render, translationOnly);
    if (kind == QV2DrawKind::Posed && displayMatrices) sink.skeleton(model, pose);
    drawPrimitives(model, pose, kind, trace, trace && o_debug_render, sink);
    qv2RenderTrace = 0;
    model.m_bFirstRender = 0;
}

// A draw no exception leaves: the first failure is logged under who, and no later draw traces.
void drawOnGL(qv2_model& model, QV2DrawKind kind, bool translationOnly, const char* who) {
    GlModelCalls gl;
    const bool debug = o_debug;
    try {
        drawModel(model, kind, translationOnly, gl);
    } catch (const std::exception& error) {
        o_debug = debug;
        if (!model.m_bDrawFailed)
            logMessage(1, "qv2_model::%s( ) - ERROR: Drawing '%s' failed: %s", who, model.m_sFileName.c_str(), error.what());
        model.m_bDrawFailed = 1;
        model.m_bFirstRender = 0;
    }
}

} // namespace

void QV2CheckedModelDraws::skeleton(const qv2_model& model, const QV2Pose& pose) {
    for (int32_t i = 0; i < pose.reached; ++i) {
        const uint8_t parent = model.m_dynHeader.hierarchy[static_cast<size_t>(i)];
        if (parent != kQV4RootJoint && parent >= pose.joints.size()) std::abort();
    }
}

void QV2CheckedModelDraws::large(const qv2_model& model, const qv2_vertex_data_long& prim,
                                 const std::vector<qv2_large_vertex>& unpacked, const std::vector<Vector4>& skinned,
                                 const std::vector<GLuint>& sequence) {
    char key[24];
    qv2PrimitiveTextureKey(model, prim.m_texHeader.texID, key, sizeof key);
    if (skinned.size() != unpacked.size()) std::abort();
    for (GLuint i : sequence)
        if (i >= skinned.size()) std::abort();
    drawnIndices += static_cast<int64_t>(sequence.size());
}

void QV2CheckedModelDraws::small(const qv2_model& model, const qv2_vertex_data_short& prim,
                                 const std::vector<Vector4>& skinned, const std::vector<GLint>& indices) {
    char key[24];
    qv2PrimitiveTextureKey(model, prim.m_texHeader.texID, key, sizeof key);
    const int64_t first = prim.m_dataHeader.startIndex, count = prim.m_dataHeader.numIndex;
    if (model.m_smallSet.m_pVerts.empty() || first < 0 || count < 0 || first + count > static_cast<int64_t>(indices.size()))
        std::abort();
    for (int64_t i = first; i < first + count; ++i) {
        const GLint v = indices[static_cast<size_t>(i)];
        if (v < 0 || static_cast<size_t>(v) >= skinned.size()) std::abort();
    }
    drawnIndices += count;
}

void qv2DrawChecked(qv2_model& model, QV2DrawKind kind, QV2CheckedModelDraws& draws, bool translationOnly) {
    drawModel(model, kind, translationOnly, draws);
}

void qv2_model::render() { drawOnGL(*this, QV2DrawKind::Posed, false, "render"); }

void qv2_model::renderAnimated(bool translationOnly) {
    drawOnGL(*this, QV2DrawKind::Animated, translationOnly, "renderAnimated");
}

void qv2_model::renderBindPose() { drawOnGL(*this, QV2DrawKind::Bind, false, "renderBindPose"); }

void qv2_model::renderSmallBindPose() {
    if (!m_bLoaded) return;
    std::vector<Vector4> skinned;
    std::vector<GLint> indices;
    prepareSmallSet(*this, skinned, indices);
    // The addresses are shown by their low 32 bits.
    logMessage(1, "CHECK: There are %ld verts and %ld indicies", static_cast<long>(m_smallSet.m_lNumVerts),
               static_cast<long>(m_smallSet.m_lNumIndices));
    logMessage(1, "CHECK: Generated 0x%08x for the vert address and 0x%08x for the index",
               static_cast<unsigned>(reinterpret_cast<uintptr_t>(skinned.data())),
               static_cast<unsigned>(reinterpret_cast<uintptr_t>(indices.data())));
    const QV2Pose pose = bindPose(*this);
    GlModelCalls gl;
    for (const qv2_vertex_data_short& small : m_smallSet.m_pPrims) {
        skinQV2SmallPrimitive(*this, small, pose, skinned, false);
        gl.small(*this, small, skinned, indices);
    }
}
