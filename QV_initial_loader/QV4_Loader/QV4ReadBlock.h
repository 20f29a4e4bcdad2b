#pragma once
// The edition-4 readers' block reads, through the shared guarded table read: a refused or short
// read is logged with the block's own context text. A load also keeps an allowance of what its
// counts may allocate.
#include <cstdint>
#include <vector>

#include "Kestrun/Diagnostics/CheckedRead.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/LoadAllowance.h"
#include "Kestrun/RecordReader/RepeatedLines.h"
#include "Kestrun/RecordReader/TableRead.h"

// What one load may allocate for the arrays the file's counts ask for, in their bytes in memory.
// Lists may name the same bytes of the file (the layout allows it), so a load may hold more than
// the file: up to kQV4BytesPerFileByte bytes per byte of it plus kQV4LoadAllowance, which bounds
// memory by the file's size however often its lists name the same bytes; and never more than
// kQV4LoadCap, which a sparse file of any size cannot pass. A model of 100,000 vertices with ten
// 1024 x 1024 textures takes about 60 MiB.
constexpr int64_t kQV4LoadCap = int64_t{256} << 20;
constexpr int64_t kQV4BytesPerFileByte = 8;
constexpr int64_t kQV4LoadAllowance = int64_t{16} << 20;

inline LoadAllowance qv4LoadAllowance(int64_t fileSize) {
    return LoadAllowance(LoadAllowance::proportional(fileSize, kQV4BytesPerFileByte, kQV4LoadAllowance, kQV4LoadCap));
}

// Failure lines a load repeats per texture record: a damaged file may hold millions.
constexpr int64_t kQV4FailureLines = 64;

// One model file's load: its allocation allowance and the failure lines it bounds.
struct QV4Load {
    explicit QV4Load(int64_t fileSize) : allowance(qv4LoadAllowance(fileSize)) {}
    LoadAllowance allowance;
    RepeatedLines textureFailures{kQV4FailureLines};
};

static inline void qv4LogRefusedBlock(const char* context, const RecordReader& in, int64_t at, int64_t count,
                                      int64_t each) {
    logTableRead(TableRead::PastEnd, in, at, count, each, context, 1);
}

static inline void qv4LogOverAllowance(const char* context, const LoadAllowance& allowance, int64_t count, int64_t each) {
    logMessage(1, "%s - ERROR: %ld records of %ld bytes pass the %ld bytes this load may still allocate", context,
               static_cast<long>(count), static_cast<long>(each), static_cast<long>(allowance.left()));
}

// Takes count x each bytes (count and each not negative) from the load's allowance; false, with
// a line in the block's context, when the load may not allocate them.
static inline bool qv4Take(LoadAllowance& allowance, const char* context, int64_t count, int64_t each) {
    if (count <= 0 || each <= 0 || allowance.takeRecords(count, each)) return true;
    qv4LogOverAllowance(context, allowance, count, each);
    return false;
}

// A zero count reads nothing wherever its offset points, as a zero-byte read always succeeded.
// With an allowance, the block's bytes in memory are taken from it first. A failure is logged.
template <class T, class Allocator>
static inline bool qv4ReadBlock(RecordReader& in, int64_t at, int64_t count, std::vector<T, Allocator>& out,
                                const char* context, LoadAllowance* allowance = nullptr) {
    const int64_t each = static_cast<int64_t>(sizeof(T));
    const TableRead read = readTable(in, at, count, out, allowance);
    if (read == TableRead::Whole) return true;
    if (read == TableRead::OverAllowance) qv4LogOverAllowance(context, *allowance, count, each);
    else logTableRead(read, in, at, count, each, context, 1);
    return false;
}

// A fixed-size read at an absolute position.
static inline bool qv4ReadFixed(RecordReader& in, int64_t at, void* dest, uint32_t size, const char* context) {
    return checkedReadAt(dest, size, in, at, context, 1) != -1;
}

// A count of bytes as the 32-bit results report it.
static inline int32_t qv4ClampCount(int64_t bytes) {
    return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}
