// The animation holder's frame reading: the frames of a record or an edition-2 ".anm" file within
// the bounds of a load (QVAnimLimits.h), and the holder's release.
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"

#include <exception>

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/LoadAllowance.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"

namespace {

void debugLog(const char* text) {
    if (o_debug) logMessage(1, "%s", text);
}

} // namespace

std::vector<uint8_t> animParents(const uint8_t* bytes, int64_t count, int32_t numJoints) {
    std::vector<uint8_t> parents(numJoints > 0 ? static_cast<size_t>(numJoints) : 0, kAnimRootParent);
    for (int64_t k = 0; k < numJoints && k < count && bytes; ++k) parents[static_cast<size_t>(k)] = bytes[k];
    return parents;
}

std::string animNameForModel(const std::string& modelPath) {
    const size_t nameStart = modelPath.find_last_of("/\\");
    const size_t dot = modelPath.rfind('.');
    if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart)) return modelPath + ".anm";
    return modelPath.substr(0, dot) + ".anm";
}

void QV_Anim_Loader::ReleaseData() {
    m_lNumAttached = 0;
    debugLog("QV_Anim_Loader::ReleaseData( ) - Start");
    std::vector<qv2_model*> detached;
    for (qv2_model* model : m_vAttached) {
        bool seen = false;
        for (qv2_model* d : detached) seen = seen || d == model;
        if (seen || model == nullptr) continue;
        detached.push_back(model);
        qv2AnimModelLink.detach(model);
    }
    debugLog("QV_Anim_Loader::ReleaseData( ) - Completed detaching models");
    m_vAttached.clear();
    debugLog("QV_Anim_Loader::ReleaseData( ) - Completed clearing Attached models");
    m_pcActor = nullptr;
    m_pcQV2Model = nullptr;
    m_pcJointPose.clear();
    m_pcFrames.clear();
    debugLog("QV_Anim_Loader::ReleaseData( ) - Deleted loaded animations");
    m_lNumFrames = 0;
    m_bLoaded = 0;
    m_lAnimIndex = -1;
    m_szAnimName.clear();
    m_lNumDispMat = 0;
    m_lAuxCount = 0;
    m_pcDispMat.clear();
    m_pcAuxMat.clear();
    m_pcLocalMat.clear();
    m_pcSet2DispMat.clear();
    debugLog("QV_Anim_Loader::ReleaseData( ) - Deleted display data");
    m_lCurFrame = 0;
    renderRefusalLogged_ = false;
}

namespace {

int64_t heldBytes(const QV_AnimSet& frame) {
    return animFrameHeapBytes(static_cast<int64_t>(frame.m_pulBlockFlags.size()), static_cast<int64_t>(frame.m_pcSet1Mat.size()),
                              static_cast<int64_t>(frame.m_pcSet2Mat.size()));
}

} // namespace

int32_t QV_Anim_Loader::loadAnimFrames(RecordReader& file, const uint8_t* parents, int32_t numJoints,
                                       int64_t recordBytes, bool edition2, bool logged) {
    renderRefusalLogged_ = false;
    const int64_t start = file.tell();
    const int64_t end = start + recordBytes;
    QV_AnimSet buffer;
    std::vector<QV_AnimSet> frames;
    LoadAllowance frameCount(kAnimMaxFrames);
    LoadAllowance memory(kAnimFramesMemoryCap);
    bool failed = false;
    while (file.tell() < end) {
        const int64_t frameStart = file.tell();
        const int32_t k = buffer.LoadAnimSet(file, parents, numJoints, edition2, logged, logged);
        if (k == 0) {
            if (logged)
                logMessage(1, "QV_Anim_Loader::LoadAnim( ) - ERROR: Read NO matricies for %ld anim frame.  %ld of %ld bytes read",
                           static_cast<long>(frames.size()), static_cast<long>(file.tell() - start),
                           static_cast<long>(recordBytes));
            failed = true;
            break;
        }
        memory.grant(kAnimFramesMemoryPerByteRead * (file.tell() - frameStart));
        if (!frameCount.take(1)) {
            logMessage(1, "QV_Anim_Loader::LoadAnim( ) - ERROR: %ld anim frames fill the %ld frames an animation may "
                       "hold - the frames from offset %ld on are not read", static_cast<long>(frames.size()),
                       static_cast<long>(frameCount.total()), static_cast<long>(frameStart));
            break;
        }
        if (!memory.take(heldBytes(buffer))) {
            logMessage(1, "QV_Anim_Loader::LoadAnim( ) - ERROR: %ld anim frames fill the %ld bytes an animation of "
                       "%ld bytes may hold - the frames from offset %ld on are not read", static_cast<long>(frames.size()),
                       static_cast<long>(memory.total()), static_cast<long>(file.tell() - start),
                       static_cast<long>(frameStart));
            break;
        }
        frames.push_back(std::move(buffer));   // the next read fills it anew
        if ((o_debug || o_anim_debug) && logged) {
            const long args[4] = {static_cast<long>(k), static_cast<long>(frames.size()),
                                  static_cast<long>(file.tell() - start), static_cast<long>(recordBytes)};
            for (int level : {1, 3}) {
                if (level == 1 ? !o_debug : !o_anim_debug) continue;
                logMessage(level, "QV_Anim_Loader::LoadAnim( ) - Read %ld matricies for %ld anim frame.  %ld of %ld bytes read",
                           args[0], args[1], args[2], args[3]);
            }
        }
    }
    if (frames.empty()) {
        if (logged) {
            if (!failed) {
                logMessage(1, "QV_Anim_Loader::LoadAnim( ) - ERROR: Read NO matricies for ALL anim frame.  %ld of %ld bytes read",
                           0L, static_cast<long>(recordBytes));
            }
            logMessage(1, "\t\tExiting...");
        }
        return 0;
    }
    m_pcFrames = std::move(frames);
    m_lNumFrames = static_cast<int32_t>(m_pcFrames.size());
    m_bLoaded = 1;
    if (!failed) m_lCurFrame = 0;
    return m_lNumFrames;
}

int32_t QV_Anim_Loader::LoadAnimQV2(const char* name, int32_t index) {
    // Nothing a file asks for may end the viewer: memory it cannot have fails this load only.
    try {
        return loadAnimQV2File(name, index);
    } catch (const std::exception& e) {
        logMessage(1, "QV_Anim_Loader::LoadAnimQV2( ) - ERROR: Unable to load the animation - REASON: %s", e.what());
        return 0;
    }
}

int32_t QV_Anim_Loader::loadAnimQV2File(const char* name, int32_t index) {
    debugLog("QV_AnimSet::LoadAnimQV2(  ) ---------------[ S T A R T ]------------");
    if (m_pcQV2Model == nullptr) {
        logMessage(1, "QV_AnimSet::LoadAnimQV2( ) - ERROR: No QV2 Model is attached!!!");
        return 0;
    }
    const QV2AnimSource source = qv2AnimModelLink.source(m_pcQV2Model);
    std::string path;
    if (name) {
        path = name;
    } else {
        path = animNameForModel(source.fileName);
        logMessage(3, "CHECK:  The generated filename is [%s]", path.c_str());
    }
    RecordReader file;
    if (!file.open(path.c_str())) {
        logMessage(1, "QV_Anim_Loader::LoadAnimQV2( ) - ERROR: Unable to open file '%s': %s", path.c_str(),
                   file.lastErrorText());
        return 0;
    }
    if (index > 0) {
        logMessage(1, "\n\n########################################################\n\nN O   C O D E   F O R   D E A L I N G"
                      "   W I T H   O T H E R   N A M E D   F I L E S   Y E T\n\n"
                      "##########################################################\n");
    }
    if (o_debug || o_anim_debug) logMessage(3, " QV_AnimSet::LoadAnimQV2 - Looking for animation in '%s'", path.c_str());
    const std::vector<uint8_t> parents = animParents(source.hierarchy, source.hierarchyCount, source.numJoints);
    const int32_t n = loadAnimFrames(file, parents.data(), source.numJoints, file.size(), true);
    if (n > 0) {
        if (o_debug || o_anim_debug) {
            logMessage(1, "QV_AnimSet::LoadAnimQV2(  ) - DEBUG: Loaded %ld sets for model '%s'", static_cast<long>(n),
                       path.c_str());
        }
        m_lAnimIndex = 0;
        m_lCurFrame = 0;
        m_lNumFrames = n;
        m_bLoaded = 1;
        if (name) m_szAnimName = name;
        debugLog("QV_AnimSet::LoadAnimQV2(  ) -----------------[ E N D ]--------------");
        return n;
    }
    logMessage(1, "QV_AnimSet::LoadAnimQV2(  ) - ERROR: Didn't find animations for model '%s'   -----------------[ E N D ]--------------",
               path.c_str());
    m_lCurFrame = 0;
    if (o_debug) {
        logMessage(1, "QV_AnimSet::LoadAnimQV2(  ) - ERROR: Didn't find animations for model '%s' -----------------[ E N D ]--------------",
                   path.c_str());
    }
    return 0;
}
