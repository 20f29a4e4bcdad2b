#pragma once
// The index of an edition-3 archive, read whole by every operation that needs it and released
// before that operation returns: nothing is cached between reads.
#include <cstdint>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/RecordReader/RepeatedLines.h"
#include "QV_initial_loader/QV3_Archive/ArcIndexRecords.h"
#include "QV_initial_loader/QV3_Archive/ArchiveLimits.h"


// A line of the read's last step: a record it zeroed, for its offset or for its size.
struct qv3_arc_index_warning {
    int32_t record;
    int32_t value;
    bool forSize;
};

class qv3_arc_index {
public:
    qv3_arc_index() = default;
    qv3_arc_index(const qv3_arc_index&) = delete;
    qv3_arc_index& operator=(const qv3_arc_index&) = delete;

    // Number of usable records: the header's count after a successful read, 0 otherwise.
    int32_t count() const { return static_cast<int32_t>(records.size()); }
    // A record whose offset or size is 0 holds no item.
    static bool isEmpty(const qv3_arc_index_record& r) { return r.offset == 0 || r.size == 0; }

    qv3_arc_index_header header{};
    // After a successful read every record is either all zero or has offset > 0 and size >= 0.
    std::vector<qv3_arc_index_record> records;
    // The warnings the read writes, in their order: every empty slot's and the first damaged
    // records'; the lines of the damaged records past those are only counted, in damaged.
    std::vector<qv3_arc_index_warning> warnings;
    RepeatedLines damaged;
};

// Reads the index of the archive open in file; 1 on success, 0 (logged) on failure, after which
// index holds no records. A null index gives 0 without a log line.
int readArcIndex(RecordReader& file, qv3_arc_index* index);
// readArcIndex that keeps the warnings of a successful read in index instead of writing them.
int readArcIndexQuietly(RecordReader& file, qv3_arc_index* index);
// The warnings a read of index writes; with a bound, only those it lets through (the rest are
// counted there, in one step whatever their number).
void logArcIndexWarnings(const qv3_arc_index& index, RepeatedLines* bound);

// The file offset of item number when the index names a non-empty record for it: 1 and offset
// written; otherwise 0 (logged) and offset unchanged.
int getArcOffset(RecordReader& file, int32_t number, int32_t* offset);

// getArcOffset that also gives the item's size from its record (size may be null).
int getArcItem(RecordReader& file, int32_t number, int32_t* offset, int32_t* size);

// getArcItem's lookup in an index read before, with its lines; a null index is one that could not
// be read.
int lookUpArcItem(const qv3_arc_index* index, int32_t number, int32_t* offset, int32_t* size);
