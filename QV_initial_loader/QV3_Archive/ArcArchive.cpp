#include "QV_initial_loader/QV3_Archive/ArcArchive.h"

#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Log/FormatText.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RepeatedLines.h"

ArcArchive::ArcArchive(RecordReader& open, const char* path)
    : path_(path ? path : ""), borrowed_(&open), opened_(open.isOpen()), openTried_(true) {}

ArcArchive::~ArcArchive() { closeLines(); }

void ArcArchive::closeLines() {
    const std::string prefix = formatText("ArcArchive '%s'", path_.c_str());
    logRepeatedLinesClosing(warningsHeldHere_, prefix.c_str(), "index warnings", 1);
    logRepeatedLinesClosing(repeatedTriesHeldHere_, prefix.c_str(), "tries of records naming an item already tried", 1);
    warningsHeldHere_ = RepeatedLines(0);
    repeatedTriesHeldHere_ = RepeatedLines(0);
}

void ArcArchive::use(const char* path) {
    if (path && path_ == path) return;
    closeLines();
    path_ = path ? path : "";
    file_.close();
    borrowed_ = nullptr;
    index_.header = {};
    index_.records.clear();
    index_.warnings.clear();
    index_.damaged = RepeatedLines();
    opened_ = openTried_ = indexRead_ = false;
    triedItems_.clear();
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

const qv3_arc_index* ArcArchive::readIndexOrLog(const char* who) {
    if (!openOrLog(who)) return nullptr;
    const qv3_arc_index* held = readIndex();
    if (!held) logMessage(1, "%sTERMINAL ERROR: Unable to get valid index data from '%s'... Exiting function", who, path());
    return held;
}

const qv3_arc_index* ArcArchive::readIndex() {
    if (!open()) return nullptr;
    if (!indexRead_) indexRead_ = readArcIndexQuietly(file(), &index_) != 0;
    if (!indexRead_) return nullptr;
    const long heldBefore = warnings_.held();
    logArcIndexWarnings(index_, &warnings_);
    warningsHeldHere_.allowMany(warnings_.held() - heldBefore);
    return &index_;
}

int ArcArchive::item(int32_t number, int32_t* offset, int32_t* size) {
    // A negative number is refused before the index is read.
    const qv3_arc_index* held = number < 0 ? &index_ : readIndex();
    const int found = lookUpArcItem(held, number, offset, size);
    if (held && number >= 0 && number < held->count())
        triedItems_.insert(itemKey(held->records[static_cast<size_t>(number)]));
    return found;
}

bool ArcArchive::skipsRepeatedTry(int32_t number) {
    if (!indexRead_ || number < 0 || number >= index_.count()) return false;
    if (triedItems_.count(itemKey(index_.records[static_cast<size_t>(number)])) == 0) return false;
    if (repeatedTries_.allow()) return false;
    repeatedTriesHeldHere_.allow();
    return true;
}
