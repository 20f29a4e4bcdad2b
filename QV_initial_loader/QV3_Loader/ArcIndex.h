#pragma once
// The index of an edition-3 archive, read whole by every operation that needs it and released
// before that operation returns: nothing is cached between reads.
#include <cstdint>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV3_Loader/ArcIndexRecords.h"

// Every operation reads the whole index again, so its size is bounded whatever the file holds
// (a sparse file can back any count): 16 MiB of records, far above the few thousand items of an
// archive.
constexpr int32_t kMaxArcIndexRecords = 1 << 20;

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
};

// Reads the index of the archive open in file; 1 on success, 0 (logged) on failure, after which
// index holds no records. A null index gives 0 without a log line.
int readArcIndex(RecordReader& file, qv3_arc_index* index);

// The file offset of item number when the index names a non-empty record for it: 1 and offset
// written; otherwise 0 (logged) and offset unchanged.
int getArcOffset(RecordReader& file, int32_t number, int32_t* offset);

// getArcOffset that also gives the item's size from its record (size may be null).
int getArcItem(RecordReader& file, int32_t number, int32_t* offset, int32_t* size);

// getArcItem's lookup in an index read before, with its lines; a null index is one that could not
// be read.
int lookUpArcItem(const qv3_arc_index* index, int32_t number, int32_t* offset, int32_t* size);
