#include "QV_initial_loader/QV3_Archive/ArcIndex.h"

#include <algorithm>
#include <new>

#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/LoadAllowance.h"
#include "Kestrun/RecordReader/RepeatedLines.h"
#include "Kestrun/RecordReader/TableRead.h"

int readArcIndex(RecordReader& file, qv3_arc_index* index) {
    if (!readArcIndexQuietly(file, index)) return 0;
    logArcIndexWarnings(*index, nullptr);
    return 1;
}

int readArcIndexQuietly(RecordReader& file, qv3_arc_index* index) {
    if (!index) return 0;
    index->records.clear();
    index->records.shrink_to_fit();
    index->warnings.clear();
    index->warnings.shrink_to_fit();
    index->damaged = RepeatedLines();
    index->header = {};

    constexpr int64_t kHeaderSize = sizeof(qv3_arc_index_header);
    constexpr int64_t kRecordSize = sizeof(qv3_arc_index_record);
    qv3_arc_index_header header{};
    int64_t got = file.seek(0) ? file.readBytes(&header, kHeaderSize) : 0;
    if (got != kHeaderSize) {
        logMessage(1, "ERROR: Unable to read arc index data (read %d of %d bytes)", static_cast<int>(got),
                   static_cast<int>(kHeaderSize));
        return 0;
    }
    index->header = header;
    if (header.id != kArcIndexId) {
        // The id is printed as the signed 32-bit long it is on disk.
        logMessage(1, "ERROR: Arc Index ID is incorrect - Value is %ld - Should be 537068807",
                   static_cast<long>(static_cast<int32_t>(header.id)));
        return 0;
    }
    if (header.count <= 0) {
        logMessage(1, "ERROR: Arc Index Count is incorrect - Value is %ld", static_cast<long>(header.count));
        return 0;
    }

    // The count bound refuses only a table the file really holds: the data is checked first, and
    // of a cut table the line reports what a read would deliver, the bytes left in the file.
    const int64_t wanted = static_cast<int64_t>(header.count) * kRecordSize;
    LoadAllowance indexBytes(int64_t{kMaxArcIndexRecords} * kRecordSize);
    TableRead read = TableRead::Short;
    try {
        read = readTable(file, kHeaderSize, header.count, index->records, &indexBytes);
    } catch (const std::bad_alloc&) {
        index->records.clear();
    }
    if (read == TableRead::OverAllowance) {
        logMessage(1, "ERROR: Arc Index Count is incorrect - Value is %ld (at most %ld records are read)",
                   static_cast<long>(header.count), static_cast<long>(kMaxArcIndexRecords));
        return 0;
    }
    if (read != TableRead::Whole) {
        got = read == TableRead::PastEnd ? std::max<int64_t>(file.size() - kHeaderSize, 0) : file.lastCount();
        logMessage(1, "ERROR: Unable to read arc index records (read %ld of %ld bytes, %ld of %ld records)",
                   static_cast<long>(got), static_cast<long>(wanted), static_cast<long>(got / kRecordSize),
                   static_cast<long>(header.count));
        return 0;
    }

    // An empty slot (offset 0) is part of a sound index and writes its line; a negative offset or
    // size only a damaged one holds, and those lines are counted past the first.
    RepeatedLines& damaged = index->damaged;
    for (size_t n = 0; n < index->records.size(); ++n) {
        qv3_arc_index_record& r = index->records[n];
        const int32_t record = static_cast<int32_t>(n);
        if (r.offset <= 0) {
            if (r.offset == 0 || damaged.allow()) index->warnings.push_back({record, r.offset, false});
            r = {};
        }
        if (r.size < 0) {
            if (damaged.allow()) index->warnings.push_back({record, r.size, true});
            r = {};
        }
    }
    return 1;
}

void logArcIndexWarnings(const qv3_arc_index& index, RepeatedLines* bound) {
    const int64_t all = static_cast<int64_t>(index.warnings.size());
    const int64_t shown = bound ? bound->allowMany(all) : all;
    for (int64_t k = 0; k < shown; ++k) {
        const qv3_arc_index_warning& w = index.warnings[static_cast<size_t>(k)];
        if (w.forSize)
            logMessage(1, "WARNING: Size of offset %d is invalid (%ld) - Setting data to 0", w.record,
                       static_cast<long>(w.value));
        else
            logMessage(1, "WARNING: Offset %d is invalid (%ld) - Setting data to 0", w.record, static_cast<long>(w.value));
    }
    // The closing line of the damaged records' lines is one more line of the read.
    if (index.damaged.held() > 0 && (!bound || bound->allow()))
        logRepeatedLinesClosing(index.damaged, "readArcIndex", "invalid index records", 1);
}

int getArcOffset(RecordReader& file, int32_t number, int32_t* offset) { return getArcItem(file, number, offset, nullptr); }

int getArcItem(RecordReader& file, int32_t number, int32_t* offset, int32_t* size) {
    qv3_arc_index index;
    // A negative number is refused before the index is read.
    const bool read = number < 0 || readArcIndex(file, &index);
    return lookUpArcItem(read ? &index : nullptr, number, offset, size);
}

int lookUpArcItem(const qv3_arc_index* index, int32_t number, int32_t* offset, int32_t* size) {
    if (number < 0) {
        logMessage(1, "getArcOffset:TERMINAL ERROR: Invalid file number (%d).... Exiting function", number);
        return 0;
    }
    if (!index) {
        logMessage(1, "getArcOffset:TERMINAL ERROR: Unable to get valid index data... Exiting function");
        return 0;
    }
    if (number >= index->count()) {
        logMessage(1,
                   "getArcOffset:TERMINAL ERROR: Invalid file number (%d, file index range [0,%d]).... Exiting function",
                   number, index->count() - 1);
        return 0;
    }
    const qv3_arc_index_record& r = index->records[static_cast<size_t>(number)];
    if (qv3_arc_index::isEmpty(r)) {
        logMessage(1,
                   "getArcOffset:TERMINAL ERROR: Index number %d - Data doesn't exist or is empty.... Exiting function",
                   number);
        return 0;
    }
    if (offset) *offset = r.offset;
    if (size) *size = r.size;
    return 1;
}
