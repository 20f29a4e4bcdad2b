#include "QV_initial_loader/QV3_Loader/ArcArchive.h"

#include <algorithm>

#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV3_Loader/RepeatedLines.h"

ArcArchive::ArcArchive(RecordReader& open, const char* path)
    : path_(path ? path : ""), borrowed_(&open), opened_(open.isOpen()), openTried_(true) {}

ArcArchive::~ArcArchive() { use(nullptr); }

void ArcArchive::use(const char* path) {
    if (path && path_ == path) return;
    if (missesHeld_ > 0)
        logMessage(1, "NOTE: %ld further tries of numbers without an item in '%s' were not logged",
                   static_cast<long>(missesHeld_), path_.c_str());
    path_ = path ? path : "";
    file_.close();
    borrowed_ = nullptr;
    index_.header = {};
    index_.records.clear();
    opened_ = openTried_ = indexRead_ = indexTried_ = false;
    items_ = missesLogged_ = missesHeld_ = 0;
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
        items_ = std::count_if(index_.records.begin(), index_.records.end(),
                               [](const qv3_arc_index_record& r) { return !qv3_arc_index::isEmpty(r); });
    }
    return indexRead_ ? &index_ : nullptr;
}

int ArcArchive::item(int32_t number, int32_t* offset, int32_t* size) {
    const int found = lookUpArcItem(number < 0 ? &index_ : index(), number, offset, size);
    if (!found && indexRead_) ++missesLogged_;
    return found;
}

bool ArcArchive::quietMiss(int32_t number) {
    // The first try reads the index, after its own first line; item() counts the misses logged.
    if (!indexTried_ || !indexRead_) return false;
    const qv3_arc_index* held = &index_;
    if (number >= 0 && number < held->count() && !qv3_arc_index::isEmpty(held->records[static_cast<size_t>(number)]))
        return false;
    if (missesLogged_ < std::max<int64_t>(items_, kRepeatedLinesShown)) return false;
    ++missesHeld_;
    return true;
}
