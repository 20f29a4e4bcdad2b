#pragma once
// The edition-4 readers' guarded block reads: a count from the file is refused when negative or
// when count x record size passes the bytes left from the block's position, before anything is
// allocated; a refused or short read is logged with the block's own context text. A load also
// keeps a budget of what its counts may allocate, and bounds the lines it repeats per record.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Kestrun/Diagnostics/CheckedRead.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"

// What one load may allocate for the arrays the file's counts ask for, in their bytes in memory.
// Lists may name the same bytes of the file (the layout allows it), so a load may hold more than
// the file: up to kQV4BytesPerFileByte bytes per byte of it plus kQV4LoadAllowance, which bounds
// memory by the file's size however often its lists name the same bytes; and never more than
// kQV4LoadCap, which a sparse file of any size cannot pass. A model of 100,000 vertices with ten
// 1024 x 1024 textures takes about 60 MiB.
constexpr int64_t kQV4LoadCap = int64_t{256} << 20;
constexpr int64_t kQV4BytesPerFileByte = 8;
constexpr int64_t kQV4LoadAllowance = int64_t{16} << 20;

class QV4LoadBudget {
public:
    explicit QV4LoadBudget(int64_t fileSize) {
        const int64_t bytes = fileSize > 0 ? fileSize : 0;
        const int64_t proportional = bytes < kQV4LoadCap ? bytes * kQV4BytesPerFileByte : kQV4LoadCap;
        left_ = std::min(proportional + kQV4LoadAllowance, kQV4LoadCap);
    }
    // Takes count x each bytes (count and each not negative); false, with a line in the block's
    // context when `logged`, when the load may not allocate them.
    bool take(const char* context, int64_t count, int64_t each, bool logged = true) {
        if (count <= 0 || each <= 0) return true;
        if (count > left_ / each) {
            if (logged)
                logMessage(1, "%s - ERROR: %ld records of %ld bytes pass the %ld bytes this load may still allocate", context,
                       static_cast<long>(count), static_cast<long>(each), static_cast<long>(left_));
            return false;
        }
        left_ -= count * each;
        return true;
    }
    int64_t left() const { return left_; }

private:
    int64_t left_ = 0;
};

// The lines a load writes for every record of a table are written for its first
// kQV4LoggedRecords records; the rest are counted and named by one line at the end of the load.
constexpr int64_t kQV4LoggedRecords = 64;

class QV4RecordLog {
public:
    explicit QV4RecordLog(const char* table) : table_(table) {}
    // Counts one more record: whether it writes its lines.
    bool next() { return ++records_ <= kQV4LoggedRecords; }
    // The one line for the records that wrote none.
    void finish(const char* caller) const {
        if (records_ > kQV4LoggedRecords)
            logMessage(1, "%s - NOTE: the lines of %ld further %s are not logged", caller,
                       static_cast<long>(records_ - kQV4LoggedRecords), table_);
    }

private:
    const char* table_;
    int64_t records_ = 0;
};

// One model file's load: its allocation budget and the tables whose lines it bounds.
struct QV4Load {
    explicit QV4Load(int64_t fileSize) : budget(fileSize) {}
    QV4LoadBudget budget;
    QV4RecordLog prims{"primitives"};
    QV4RecordLog sets{"vertex sets"};
    QV4RecordLog textures{"texture records"};
    QV4RecordLog images{"texture images"};
};

static inline void qv4LogRefusedBlock(const char* context, const RecordReader& in, int64_t at, int64_t count,
                                      int64_t each) {
    const int64_t left = at >= 0 && at <= in.size() ? in.size() - at : 0;
    logMessage(1, "%s - ERROR: %ld records of %ld bytes at offset %ld pass the %ld bytes left", context,
               static_cast<long>(count), static_cast<long>(each), static_cast<long>(at), static_cast<long>(left));
}

// A zero count reads nothing wherever its offset points, as a zero-byte read always succeeded.
// With a budget, the block's bytes in memory are taken from it first. A failure is logged when
// `logged`.
template <class T, class Allocator>
static inline bool qv4ReadBlock(RecordReader& in, int64_t at, int64_t count, std::vector<T, Allocator>& out,
                                const char* context, QV4LoadBudget* budget = nullptr, bool logged = true) {
    out.clear();
    if (count == 0) return true;
    const int64_t each = static_cast<int64_t>(sizeof(T));
    if (!in.fits(at, count, each)) {
        if (logged) qv4LogRefusedBlock(context, in, at, count, each);
        return false;
    }
    if (budget && !budget->take(context, count, each, logged)) return false;
    if (!in.seek(at) || !in.readArray(out, count)) {
        if (logged)
            logMessage(1, "%s (%ld of %ld read ) - REASON: %s", context, static_cast<long>(in.lastCount()),
                       static_cast<long>(count * each), in.lastErrorText());
        return false;
    }
    return true;
}

// A fixed-size read at an absolute position.
static inline bool qv4ReadFixed(RecordReader& in, int64_t at, void* dest, uint32_t size, const char* context,
                                bool logged = true) {
    if (!in.seek(at)) {
        if (logged)
            logMessage(1, "%s (%ld of %ld read ) - REASON: %s", context, 0L, static_cast<long>(size), in.lastErrorText());
        return false;
    }
    if (!logged) return in.readExact(dest, size);
    return checkedRead(dest, size, in, context, 1) != -1;
}

// A count of bytes as the 32-bit results report it.
static inline int32_t qv4ClampCount(int64_t bytes) {
    return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}
