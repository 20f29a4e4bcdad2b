#include <algorithm>

#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimSet.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

uint8_t qv2AnimDumpOnce = 1;

QV2AnimSource qv2AnimSource(const qv2_model* model) {
    QV2AnimSource source;
    if (!model) return source;
    source.fileName = model->m_sFileName;
    source.numJoints = model->numJoints();
    source.hierarchy = model->m_dynHeader.hierarchy.data();
    source.hierarchyCount = static_cast<int64_t>(model->m_dynHeader.hierarchy.size());
    return source;
}

void detachAnimatedQV2Model(qv2_model* model) {
    if (!model) return;
    model->m_bAnimLoaded = 0;
    model->m_pcAnimMat = nullptr;
    model->m_pcAnimSet = nullptr;
}

void qv2_model::detachFromHolder() {
    QV_Anim_Loader* holder = m_pcAnimSet;
    if (!holder) return;
    auto& attached = holder->m_vAttached;
    auto entry = std::find(attached.begin(), attached.end(), this);
    if (entry != attached.end()) {
        attached.erase(entry);
        --holder->m_lNumAttached;
    }
    if (holder->m_lNumAttached == 0) holder->ReleaseData();
    m_pcAnimSet = nullptr;
    m_pcAnimMat = nullptr;
    m_bAnimLoaded = 0;
}

int32_t qv2_model::loadAnim(QV_Anim_Loader* holder, const char* anmPath) {
    if (!holder) return 0;
    // Leaving the earlier holder first keeps this model listed once.
    detachFromHolder();
    m_bAnimLoaded = 0;
    m_pcAnimSet = holder;
    if (holder->m_pcActor) holder->ReleaseData();
    holder->m_pcQV2Model = this;
    holder->m_vAttached.push_back(this);
    ++holder->m_lNumAttached;

    const int32_t frames = holder->LoadAnimQV2(anmPath, 0);
    if (frames == 0) {
        if (o_debug)
            logMessage(1, "qv2_model::loadAnim( ) - ERROR: Failed to load animations for model '%s'", m_sFileName.c_str());
        return 0;
    }
    if (!setFrameRange(0, -1) && o_debug)
        logMessage(1, "qv2_model::loadAnim( ) - ERROR: Unable to set frame range for model");
    m_bAnimLoaded = 1;
    return frames;
}

bool qv2_model::setFrameRange(int32_t start, int32_t count) {
    if (!m_pcAnimSet) {
        m_lNumFrames = 0;
        m_lStartFrame = 0;
        return false;
    }
    const int32_t last = m_pcAnimSet->m_lNumFrames - 1;
    m_lStartFrame = start > last ? last : start;
    const int32_t available = last - m_lStartFrame + 1;
    m_lNumFrames = (count < 0 || count > available) ? available : count;
    m_lCurFrame = m_lStartFrame;
    return m_lNumFrames > 0 && getAnimData();
}

bool qv2_model::getAnimData() {
    if (!m_pcAnimSet) return false;
    if (m_lCurFrame >= 0 && m_lCurFrame < m_pcAnimSet->m_lNumFrames) {
        const QV_AnimSet& frame = m_pcAnimSet->m_pcFrames[static_cast<size_t>(m_lCurFrame)];
        m_lNumAnimMat = frame.m_lNumSet1;
        m_pcAnimMat = frame.m_pcSet1Mat.data();
        return true;
    }
    if (qv2AnimDumpOnce) {
        logMessage(1, "################### CHEX ######################################");
        // After a release the matrices are gone while their count stays.
        const int32_t shown = m_pcAnimMat ? m_lNumAnimMat : 0;
        for (int32_t k = 0; k < shown; ++k) {
            logMessage(1, " %2d. Animation Matrix\n--------------------------", static_cast<int>(k));
            dumpMatrix("m_pcAnimMat[ k ]", m_pcAnimMat[k].m);
        }
        logMessage(1, "###############################################################");
        qv2AnimDumpOnce = 0;
    }
    if (o_debug)
        logMessage(1, "qv2_model::getAnimData( ) - ERROR: Current frame %ld is out of range [0...%ld]",
                   static_cast<long>(m_lCurFrame), static_cast<long>(m_pcAnimSet->m_lNumFrames - 1));
    return false;
}

bool qv2_model::nextFrame() {
    if (m_lNumFrames < 1) return false;
    const int32_t end = m_lStartFrame + m_lNumFrames;
    if (++m_lCurFrame >= end) m_lCurFrame = m_lStartFrame;
    if (!getAnimData()) return false;
    return m_lCurFrame + 1 < end;
}

bool qv2_model::prevFrame() {
    if (m_lNumFrames < 1) return false;
    if (--m_lCurFrame < m_lStartFrame) m_lCurFrame = m_lStartFrame + m_lNumFrames - 1;
    if (!getAnimData()) return false;
    return m_lCurFrame != m_lStartFrame;
}
