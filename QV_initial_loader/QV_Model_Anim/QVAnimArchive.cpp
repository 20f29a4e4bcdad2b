#include <exception>
#include <string>

#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RepeatedLines.h"
#include "QV_initial_loader/QV3_Archive/ArcArchive.h"
#include "QV_initial_loader/QV3_Archive/ArcIndex.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"

bool QV_Anim_Loader::startLoadAnim() const {
    if (o_debug) logMessage(1, "QV_AnimSet::LoadAnim(  ) ---------------[ S T A R T ]------------");
    if (m_pcActor == nullptr) {
        logMessage(1, "QV_AnimSet::LoadAnim( ) - ERROR: No QV3 Model is attached!!!");
        return false;
    }
    return true;
}

std::string QV_Anim_Loader::animArchive(const char* name) const {
    if (name) return name;
    return m_pcActor ? m_pcActor->fileName : std::string();
}

int32_t QV_Anim_Loader::loadAnimIn(ArcArchive& archive, const char* name, int32_t modelId, int32_t prevRecord) {
    if (!startLoadAnim()) return 0;
    const int32_t n = searchAnim(archive, modelId, prevRecord);
    if (n > 0 && name) m_szAnimName = name;
    return n;
}

int32_t QV_Anim_Loader::LoadAnim(const char* name, int32_t modelId, int32_t prevRecord) {
    ArcArchive archive(animArchive(name).c_str());
    return loadAnimIn(archive, name, modelId, prevRecord);
}

int32_t QV_Anim_Loader::LoadAnimFrom(RecordReader& file, const char* path, int32_t modelId, int32_t prevRecord) {
    ArcArchive archive(file, path);
    return loadAnimIn(archive, nullptr, modelId, prevRecord);
}

int32_t QV_Anim_Loader::LoadAnimIn(ArcArchive& archive, int32_t modelId, int32_t prevRecord) {
    if (m_pcActor) archive.use(m_pcActor->fileName.c_str());
    return loadAnimIn(archive, nullptr, modelId, prevRecord);
}

int32_t QV_Anim_Loader::searchAnim(ArcArchive& archive, int32_t modelId, int32_t prevRecord) {
    if (!archive.open()) {
        logMessage(1, "QV_Anim_Loader::LoadAnim( ) - ERROR: Unable to open file '%s': %s", archive.path(),
                   archive.file().lastErrorText());
        return 0;
    }
    // Nothing a file asks for may end the viewer: memory it cannot have fails this search only.
    try {
        return searchAnimRecords(archive, modelId, prevRecord);
    } catch (const std::exception& e) {
        logMessage(1, "QV_Anim_Loader::LoadAnim( ) - ERROR: Unable to load an animation from '%s' - REASON: %s",
                   archive.path(), e.what());
        return 0;
    }
}

int32_t QV_Anim_Loader::searchAnimRecords(ArcArchive& archive, int32_t modelId, int32_t prevRecord) {
    const QV3_Actor& actor = *m_pcActor;
    const int32_t model = modelId == -1 ? actor.baseHeader.modelID : modelId;
    const char* path = archive.path();
    RecordReader& file = archive.file();
    const qv3_arc_index* held = archive.readIndex();
    if (!held) {
        logMessage(1, "QV_Anim_Loader::LoadAnim( ) - ERROR: Unable to read index from file '%s'", path);
        return 0;
    }
    const qv3_arc_index& index = *held;
    const int32_t count = index.count();
    const int32_t first = (prevRecord > 0 && prevRecord + 1 < count) ? prevRecord + 1 : 0;
    const int32_t numJoints = actor.dataHeader.numMatSet1;
    const std::vector<uint8_t> parents =
        animParents(actor.matSeq1.data(), static_cast<int64_t>(actor.matSeq1.size()), numJoints);
    // The lines of records that fail are written for the first kAnimLoggedRecords of them.
    RepeatedLines failures(kAnimLoggedRecords);
    auto countQuietFailures = [&failures] {
        logRepeatedLinesClosing(failures, "QV_Anim_Loader::LoadAnim( )", "records that failed", 1);
    };
    for (int32_t r = first; r < count; ++r) {
        const qv3_arc_index_record& record = index.records[static_cast<size_t>(r)];
        int32_t id = 0;
        if (!file.readAt(record.offset, id)) {
            if (failures.allow())
                logMessage(1, "QV_Anim_Loader::LoadAnim( ) - ERROR: Unable to read data at offset %ld : %s",
                           static_cast<long>(record.offset), file.lastErrorText());
            continue;
        }
        if (id == 0 || id == -1 || id != model) continue;
        const bool logged = failures.nextShown();
        if ((o_debug || o_anim_debug) && logged) {
            logMessage(3, " QV_AnimSet::LoadAnim - Looking for animation in '%s' for model %ld at index %ld", path,
                       static_cast<long>(model), static_cast<long>(r));
        }
        const int32_t n =
            loadAnimFrames(file, parents.data(), numJoints, static_cast<int64_t>(record.size) - 4, false, logged);
        if (n > 0) {
            if (o_debug || o_anim_debug) {
                logMessage(1, "QV_AnimSet::LoadAnim(  ) - DEBUG: Loaded %ld sets for model %ld at index %ld",
                           static_cast<long>(n), static_cast<long>(model), static_cast<long>(r));
            }
            m_lAnimIndex = r;
            m_lCurFrame = 0;
            m_lNumFrames = n;
            m_bLoaded = 1;
            countQuietFailures();
            setFrame(0);
            if (o_debug) logMessage(1, "QV_AnimSet::LoadAnim(  ) -----------------[ E N D ]--------------");
            return n;
        }
        if (failures.allow())
            logMessage(1, "QV_Anim_Loader::LoadAnim( ) - ERROR: Unable to load animation data at offset %ld",
                       static_cast<long>(record.offset));
    }
    countQuietFailures();
    m_lCurFrame = 0;
    if (o_debug) {
        logMessage(1, "QV_AnimSet::LoadAnim(  ) - ERROR: Didn't find animations for model %ld -----------------[ E N D ]--------------",
                   static_cast<long>(model));
    }
    return 0;
}

namespace {

// The next animation after the current one, wrapping once to the first; `load` searches from
// behind the record it is given.
template <class Load>
bool nextAnimation(QV_Anim_Loader& holder, Load load) {
    const int32_t n = load(holder.m_lAnimIndex);
    if (n == 0 && holder.m_lAnimIndex > 0) {
        holder.m_lAnimIndex = 0;
        return load(0) != 0;
    }
    return n != 0;
}

} // namespace

// Both searches of one key share the archive and its index.
bool QV_Anim_Loader::loadNextAnim(const char* name) {
    ArcArchive archive(animArchive(name).c_str());
    return nextAnimation(*this, [&](int32_t prev) { return loadAnimIn(archive, name, -1, prev); });
}

bool QV_Anim_Loader::loadNextAnimFrom(RecordReader& file, const char* path) {
    ArcArchive archive(file, path);
    return nextAnimation(*this, [&](int32_t prev) { return loadAnimIn(archive, nullptr, -1, prev); });
}

int GetFileInfo(const char* path) {
    logMessage(1, "GetFileInfo(  ) ---------------[ S T A R T ]------------");
    RecordReader file;
    if (!file.open(path)) {
        logMessage(1, "GetFileInfo( ) - ERROR: Unable to open file '%s': %s", path, file.lastErrorText());
        return 0;
    }
    qv3_arc_index index;
    if (!readArcIndex(file, &index)) {
        logMessage(1, "GetFileInfo( ) - ERROR: Unable to read index from file '%s'", path);
        return 0;
    }
    const int32_t count = index.count();
    for (int32_t r = 0; r < count; ++r) {
        const qv3_arc_index_record& record = index.records[static_cast<size_t>(r)];
        int32_t longs[50] = {};
        if (!file.seek(record.offset) || file.readBytes(longs, sizeof longs) < static_cast<int64_t>(sizeof longs)) {
            logMessage(1, "GetFileInfo( ) - ERROR: Unable to read data at offset %ld : %s", static_cast<long>(record.offset),
                       file.lastErrorText());
            continue;
        }
        const long diff = r + 1 < count ? static_cast<long>(index.records[static_cast<size_t>(r) + 1].f1) -
                                              static_cast<long>(record.f1)
                                        : 0L;
        const int32_t probe = longs[5] / 4;
        if (longs[0] < 0) {
            logMessage(1, "%s\t\t%ld - TEX\t       \tDiff: %ld", path, static_cast<long>(r), diff);
        } else if (longs[0] > 0) {
            logMessage(1, "%s\t\t%ld - ANM\tid: %ld\tDiff: %ld", path, static_cast<long>(r), static_cast<long>(longs[0]), diff);
        } else if (longs[1] > 0 && probe >= 0 && probe < 50 && static_cast<uint32_t>(longs[probe]) == 0xFFFF0003u) {
            logMessage(1, "%s\t\t%ld - MDL\tid: %ld\tDiff: %ld", path, static_cast<long>(r), static_cast<long>(longs[1]), diff);
        } else {
            logMessage(1, "%s\t\t%ld - KG1\tid: %ld\tDiff: %ld", path, static_cast<long>(r), static_cast<long>(longs[1]), diff);
        }
    }
    if (o_debug) logMessage(1, "GetFileInfo(  ) -----------------[ E N D ]--------------");
    return 0;
}
