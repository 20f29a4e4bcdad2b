#pragma once
// The archive of one viewer action: opened once and its index read once, however many operations
// of the action read it. Each later read writes the warnings of the index again, as a read of its
// own would, through one bound for the action's warnings; a try of a record that names an item an
// earlier try in the archive had (every empty slot names none, the same) is made with its lines
// up to a second bound, and past it left out. The bounds hold for the whole action, whatever
// archives it goes through; what each held back in an archive is counted in one closing line when
// the action leaves that archive.
#include <cstdint>
#include <string>
#include <unordered_set>

#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/RecordReader/RepeatedLines.h"
#include "QV_initial_loader/QV3_Archive/ArcIndex.h"

class ArcArchive {
public:
    explicit ArcArchive(const char* path) : path_(path ? path : "") {}
    // An archive the caller opened (tests and fuzz targets read from memory); path names it.
    ArcArchive(RecordReader& open, const char* path);
    ~ArcArchive();
    ArcArchive(const ArcArchive&) = delete;
    ArcArchive& operator=(const ArcArchive&) = delete;

    const char* path() const { return path_.c_str(); }
    // Another archive for the rest of the action (the held index goes, the action's bounds stay);
    // the same path keeps it.
    void use(const char* path);
    // The file, opened on the first call; false (not logged) when it cannot be.
    bool open();
    // open(), and when it fails the caller's line: who is its prefix ("SceneMap::getMinScene:").
    bool openOrLog(const char* who);
    RecordReader& file() { return borrowed_ ? *borrowed_ : file_; }
    // A read of the index by one operation: the first reads it and writes its lines, each later
    // one writes its warnings again. Null when the file or its index cannot be read (a failed
    // read is made again, with its line).
    const qv3_arc_index* readIndex();
    // readIndex after openOrLog, with the caller's line when the index cannot be read.
    const qv3_arc_index* readIndexOrLog(const char* who);
    // getArcItem on the archive: a read of the index, then the lookup's lines.
    int item(int32_t number, int32_t* offset, int32_t* size);
    // Whether a try of number is left out, writing no line: its record names what an earlier try
    // of the action had, and kMaxRepeatedItemTries such tries were made.
    bool skipsRepeatedTry(int32_t number);

private:
    // The record's item as the tries tell them apart: its offset, 0 for every empty slot.
    static int32_t itemKey(const qv3_arc_index_record& r) { return qv3_arc_index::isEmpty(r) ? 0 : r.offset; }
    void closeLines();

    std::string path_;
    RecordReader file_;
    RecordReader* borrowed_ = nullptr;
    qv3_arc_index index_;
    bool opened_ = false, openTried_ = false, indexRead_ = false;
    std::unordered_set<int32_t> triedItems_;
    // The action's two bounds, and what each held back in this archive (none of it shown), for
    // the archive's closing lines.
    RepeatedLines warnings_{kMaxArcIndexWarnings};
    RepeatedLines repeatedTries_{kMaxRepeatedItemTries};
    RepeatedLines warningsHeldHere_{0};
    RepeatedLines repeatedTriesHeldHere_{0};
};
