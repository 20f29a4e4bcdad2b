#include "QV_initial_loader/QV3_Loader/ArcArchive.h"

#include <algorithm>

#include "Kestrun/Log/FormatText.h"
#include "Kestrun/Log/LogMessage.h"

ArcArchive::ArcArchive(RecordReader& open, const char* path)
    : path_(path ? path : ""), borrowed_(&open), opened_(open.isOpen()), openTried_(true) {}

ArcArchive::~ArcArchive() { use(nullptr); }

void ArcArchive::use(const char* path) {
    if (path && path_ == path) return;
    if (misses_.held() > 0)
        logMessage(1, kRepeatedLinesClosing, formatText("ArcArchive '%s'", path_.c_str()).c_str(), misses_.held(),
                   "tries of numbers without an item");
    path_ = path ? path : "";
    file_.close();
    borrowed_ = nullptr;
    index_.header = {};
    index_.records.clear();
    opened_ = openTried_ = indexRead_ = indexTried_ = false;
    misses_ = RepeatedLines();
}

bool ArcArchive::open() {
    if (!openTried_) {
        openTried_ = true;
        opened_ = file_.open(path_.c_str());
    }
    return opened_;
}

bool ArcArchive::openOrLog(const char* who) {
    if (open()) return true;
    logMessage(1, "%sTERMINAL ERROR: Unable to open '%s' for reading.... Exiting function", who, path());
    return false;
}

const qv3_arc_index* ArcArchive::indexOrLog(const char* who) {
    if (!openOrLog(who)) return nullptr;
    const qv3_arc_index* held = index();
    if (!held) logMessage(1, "%sTERMINAL ERROR: Unable to get valid index data from '%s'... Exiting function", who, path());
    return held;
}

const qv3_arc_index* ArcArchive::index() {
    if (!open()) return nullptr;
    if (!indexTried_) {
        indexTried_ = true;
        indexRead_ = readArcIndex(file(), &index_) != 0;
        const int64_t items = std::count_if(index_.records.begin(), index_.records.end(),
                                            [](const qv3_arc_index_record& r) { return !qv3_arc_index::isEmpty(r); });
        misses_ = RepeatedLines(std::max(items, kRepeatedLinesShown));
    }
    return indexRead_ ? &index_ : nullptr;
}

int ArcArchive::item(int32_t number, int32_t* offset, int32_t* size) {
    const int found = lookUpArcItem(number < 0 ? &index_ : index(), number, offset, size);
    // A miss that writes its lines counts toward those shown; past them only the quiet ones count.
    if (!found && indexRead_ && misses_.nextShown()) misses_.allow();
    return found;
}

bool ArcArchive::quietMiss(int32_t number) {
    // The first try reads the index, after its own first line; item() counts the misses logged.
    if (!indexTried_ || !indexRead_) return false;
    const qv3_arc_index* held = &index_;
    if (number >= 0 && number < held->count() && !qv3_arc_index::isEmpty(held->records[static_cast<size_t>(number)]))
        return false;
    if (misses_.nextShown()) return false;
    misses_.allow();
    return true;
}
