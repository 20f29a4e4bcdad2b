#pragma once
// One archive for every load of one viewer action: opened once and its index read once, however
// many item numbers the action's search tries. Tries of numbers without an item cost no read, and
// their lines are written as long as they are no more than the items the index holds (a real
// archive's empty slots are fewer than its items); the rest are counted in one closing line.
#include <cstdint>
#include <string>

#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/RecordReader/RepeatedLines.h"
#include "QV_initial_loader/QV3_Loader/ArcIndex.h"

class ArcArchive {
public:
    explicit ArcArchive(const char* path) : path_(path ? path : "") {}
    // An archive the caller opened (tests and fuzz targets read from memory); path names it.
    ArcArchive(RecordReader& open, const char* path);
    ~ArcArchive();
    ArcArchive(const ArcArchive&) = delete;
    ArcArchive& operator=(const ArcArchive&) = delete;

    const char* path() const { return path_.c_str(); }
    // Another archive for the rest of the action (the held index goes); the same path keeps it.
    void use(const char* path);
    // The file, opened on the first call; false (not logged) when it cannot be.
    bool open();
    // open(), and when it fails the caller's line: who is its prefix ("SceneMap::getMinScene:").
    bool openOrLog(const char* who);
    RecordReader& file() { return borrowed_ ? *borrowed_ : file_; }
    // The index, read on the first call after the open (readArcIndex logs its failure then, once);
    // null when the file or its index cannot be read.
    const qv3_arc_index* index();
    // index() after openOrLog, with the caller's line when the index cannot be read.
    const qv3_arc_index* indexOrLog(const char* who);
    // getArcItem on the held index: the lookup's lines, without the index read.
    int item(int32_t number, int32_t* offset, int32_t* size);
    // Whether a try of number is to be made without writing a line: the index names no item for
    // it and the lines of as many such tries as the index has items (at least 20) are written.
    bool quietMiss(int32_t number);

private:
    std::string path_;
    RecordReader file_;
    RecordReader* borrowed_ = nullptr;
    qv3_arc_index index_;
    bool opened_ = false, openTried_ = false, indexRead_ = false, indexTried_ = false;
    // Tries of numbers without an item: as many write their lines as the index has items.
    RepeatedLines misses_;
};
