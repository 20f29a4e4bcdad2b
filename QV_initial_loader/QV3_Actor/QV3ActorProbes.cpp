// Animation probes of the actor: they find a model's animation items and log their bytes in three
// trial layouts. The viewer reads animations through the animation holder, not through these.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/TableRead.h"
#include "QV_initial_loader/QV3_Archive/ArcIndex.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorLimits.h"

namespace {

constexpr uint32_t kTrialMarker = 0x99999999u;

enum class Kind { Long, Floats, Bytes };
struct TrialField {
    const char* label;
    int offset;
    Kind kind;
    int count;
};
struct TrialLayout {
    const char* title;   // spaced capitals
    int size;
    std::vector<TrialField> fields;
    int checkStart;  // first lDat value
    int checkPairs;
};

const TrialLayout kBase = {
    "B A S E   A N I M   H E A D E R", 76,
    {{"h->baseAnimMarker", 0, Kind::Long, 1}, {"h->vals1", 4, Kind::Floats, 3}, {"h->sa1", 16, Kind::Bytes, 6},
     {"h->vals2", 22, Kind::Floats, 3}, {"h->sa2", 34, Kind::Bytes, 30}, {"h->fa1", 64, Kind::Bytes, 6},
     {"h->sa3", 70, Kind::Bytes, 6}},
    34, 10};
const TrialLayout kFirstAlt = {
    "F I R S T   A L T   A N I M   H E A D E R", 52,
    {{"h->altAnimMarker", 0, Kind::Long, 1}, {"h->fa1", 4, Kind::Bytes, 4}, {"h->sa1", 8, Kind::Bytes, 2},
     {"h->fa2", 10, Kind::Bytes, 4}, {"h->sa2", 14, Kind::Bytes, 2}, {"h->ma1", 16, Kind::Bytes, 6},
     {"h->sa3", 22, Kind::Bytes, 6}, {"h->fa3", 28, Kind::Bytes, 4}, {"h->sa4", 32, Kind::Bytes, 2},
     {"h->fa4", 34, Kind::Bytes, 4}, {"h->sa5", 38, Kind::Bytes, 14}},
    4, 11};
const TrialLayout kSecondAlt = {
    "S E C O N D   A L T   A N I M   H E A D E R", 62,
    {{"h->altAnimMarker", 0, Kind::Long, 1}, {"h->sa1", 4, Kind::Bytes, 6}, {"h->fa1", 10, Kind::Bytes, 4},
     {"h->sa2", 14, Kind::Bytes, 2}, {"h->fa2", 16, Kind::Bytes, 4}, {"h->sa3", 20, Kind::Bytes, 2},
     {"h->fa3", 22, Kind::Bytes, 4}, {"h->sa4", 26, Kind::Bytes, 2}, {"h->fa4", 28, Kind::Bytes, 4},
     {"h->sa5", 32, Kind::Bytes, 2}, {"h->fa5", 34, Kind::Bytes, 4}, {"h->sa6", 38, Kind::Bytes, 2},
     {"h->fa6", 40, Kind::Bytes, 4}, {"h->sa7", 44, Kind::Bytes, 2}, {"h->ma1", 46, Kind::Bytes, 16}},
    4, 15};

// Values read past the record are shown only while they lie in the buffer.
bool wordAt(const std::vector<uint8_t>& buffer, int64_t at, uint32_t& out) {
    if (at < 0 || at + 4 > static_cast<int64_t>(buffer.size())) return false;
    std::memcpy(&out, buffer.data() + at, 4);
    return true;
}

void dumpTrial(const TrialLayout& layout, const std::vector<uint8_t>& buffer, int64_t at) {
    const uint8_t* p = buffer.data() + at;
    logMessage(1, "\n]==---==[ %s (size: %d)]==---==[", layout.title, layout.size);
    for (const TrialField& f : layout.fields) {
        if (f.kind == Kind::Long) {
            int32_t v;
            std::memcpy(&v, p + f.offset, 4);
            dumpLong(f.label, v);
        } else if (f.kind == Kind::Floats) {
            float v[3];
            std::memcpy(v, p + f.offset, sizeof v);
            dumpFloatArray(f.label, v, f.count);
        } else {
            dumpCharArray(f.label, p + f.offset, f.count);
        }
    }
    logMessage(1, "  ----[ Check Alternate Values ]----");
    if (&layout == &kBase) {
        int16_t s[3];
        std::memcpy(s, p + 16, sizeof s);
        dumpShortArray("sDat", s, 3);
    }
    char label[32];
    uint32_t v;
    for (int k = 0; k < layout.checkPairs; ++k) {
        std::snprintf(label, sizeof label, "lDat[%d]", k);
        if (wordAt(buffer, at + layout.checkStart + 4 * k, v)) dumpWord(label, v);
        std::snprintf(label, sizeof label, "lDat2[%d]", k);
        if (wordAt(buffer, at + layout.checkStart + 2 + 4 * k, v)) dumpWord(label, v);
    }
    if (&layout == &kFirstAlt && wordAt(buffer, at + 52, v)) dumpWord("lDat[12]", v);
}

const TrialLayout& classify(const std::vector<uint8_t>& buffer, int64_t at) {
    uint32_t first = 0, later = 0;
    const bool marked = wordAt(buffer, at, first) && first == kTrialMarker;
    const bool laterMarked = wordAt(buffer, at + 52, later) && later == kTrialMarker;
    if (marked && laterMarked) return kFirstAlt;
    if (marked) return kSecondAlt;
    return kBase;
}

} // namespace

int QV3_Actor::findAnimFile(int32_t modelID, const char* path) {
    RecordReader file;
    if (!file.open(path)) {
        logMessage(1, "QV3_Actor::findAnimFile - ERROR: Unable to open file '%s': %s", path, file.lastErrorText());
        return -1;
    }
    qv3_arc_index index;
    if (!readArcIndex(file, &index)) {
        logMessage(1, "QV3_Actor::fileAnimFile - ERROR: Unable to read index from file '%s'", path);
        return -1;
    }
    for (int32_t r = 0; r < index.count(); ++r) {
        const int32_t offset = index.records[static_cast<size_t>(r)].offset;
        int32_t id = 0;
        if (!file.readAt(offset, id)) {
            logMessage(1, "QV3_Actor::findAnimFile - ERROR: Unable to read data at offset %ld : %s", static_cast<long>(offset),
                       file.lastErrorText());
            continue;
        }
        if (id == modelID) return r;
    }
    return -1;
}

int QV3_Actor::loadAnim(const char* path, int32_t modelID, int32_t n) {
    RecordReader file;
    if (!file.open(path)) {
        logMessage(1, "QV3_Actor::loadAnim - ERROR: Couldn't open file '%s' in base version of loadAnim: %s", path,
                   file.lastErrorText());
        return 0;
    }
    return loadAnim(file, modelID, n);
}

int QV3_Actor::loadAnim(RecordReader& file, int32_t modelID, int32_t n) {
    qv3_arc_index index;
    if (!readArcIndex(file, &index)) {
        logMessage(1, "QV3_Actor::loadAnim - ERROR: Unable to load arc file index");
        return 0;
    }
    int32_t count = 0;
    for (int32_t r = 0; r < index.count(); ++r) {
        const qv3_arc_index_record& record = index.records[static_cast<size_t>(r)];
        if (record.size <= 0) continue;
        int32_t id = 0;
        if (!file.readAt(record.offset, id)) {
            logMessage(1, "QV3_Actor::loadAnim - ERROR: Couldn't read modelID for segment %d  offset: %ld - %s", static_cast<int>(r),
                       static_cast<long>(record.offset), file.lastErrorText());
            return 0;
        }
        if (id != modelID) continue;
        if (count == n) return loadAnimFile(file, record.offset, record.size) ? 1 : 0;
        ++count;
    }
    logMessage(1, "QV3_Actor::loadAnim - ERROR: Didn't find segment %d for modelID %ld", static_cast<int>(n),
               static_cast<long>(modelID));
    return 0;
}

int QV3_Actor::loadAnimFile(RecordReader& file, int64_t offset, int64_t size) {
    if (size < 72 || offset < 0) {
        logMessage(1, "QV3_Actor::loadAnimFile - ERROR: size %ld or offset %ld is invalid", static_cast<long>(size),
                   static_cast<long>(offset));
        return 0;
    }
    if (size > kMaxProbedBytes) {
        logMessage(1, "QV3_Actor::loadAnimFile - ERROR: size %ld is beyond the %ld bytes a record is probed for",
                   static_cast<long>(size), static_cast<long>(kMaxProbedBytes));
        return 0;
    }
    logMessage(1, "TEST: (size - sizeRead)/sizeof(long) = %ld", static_cast<long>(size / 4));
    std::vector<uint8_t> buffer;
    const int64_t at = static_cast<int64_t>(offset) + 4;
    const TableRead read = readTable(file, at, size, buffer);
    if (read != TableRead::Whole) {
        const int64_t got = read == TableRead::Short ? file.lastCount() : tableBytesLeft(file, at);
        logMessage(1, "QV3_Actor::loadAnimFile - ERROR: Could only read %d of %d bytes: %s", static_cast<int>(got),
                   static_cast<int>(size), limitRefusal(read, file, at, size, 1, 1, nullptr).c_str());
        return 0;
    }
    for (int64_t sizeRead = 0; sizeRead < size;) {
        const TrialLayout& layout = classify(buffer, sizeRead);
        // Only whole layouts inside the record are shown.
        if (sizeRead + layout.size > size) break;
        dumpTrial(layout, buffer, sizeRead);
        sizeRead += layout.size;
        logMessage(1, "TEST: sizeRead = %ld", static_cast<long>(sizeRead));
    }
    return 1;
}
