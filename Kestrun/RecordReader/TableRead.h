#pragma once
// The one guarded table read: count records of a file's table at an offset, refused before
// anything is allocated when the count is negative, when the records pass the data or when their
// bytes pass the load's allowance. Beside it the claim of a table read record by record. Neither
// logs; the result says which bound refused, for the caller's line (Kestrun/Diagnostics/
// LimitLines.h writes the one wording of each).
#include <cstdint>
#include <vector>

#include "Kestrun/RecordReader/LoadAllowance.h"
#include "Kestrun/RecordReader/RecordReader.h"

enum class [[nodiscard]] TableRead {
    Whole,          // every record read (a count of 0 reads nothing, wherever its offset points)
    Negative,       // the count is below 0
    PastEnd,        // the records pass the end of the data (or the offset lies outside it)
    OverAllowance,  // their bytes pass what the allowance has left; nothing taken
    Short,          // the read itself failed: lastCount() and lastError() say how
};

// The bytes left behind at when it lies inside the data, else 0: what a refused line names.
inline int64_t tableBytesLeft(const RecordReader& in, int64_t at) {
    return at >= 0 && at <= in.size() ? in.size() - at : 0;
}

// Into out, which is left empty unless the read is whole; a whole read takes its bytes from the
// allowance when one is given and leaves the reader behind the records (at `at` for a count of 0
// whose offset lies inside the data).
template <class T, class Allocator>
TableRead readTable(RecordReader& in, int64_t at, int64_t count, std::vector<T, Allocator>& out,
                    LoadAllowance* allowance = nullptr) {
    out.clear();
    if (count < 0) return TableRead::Negative;
    if (count == 0) {
        in.seek(at);
        return TableRead::Whole;
    }
    const int64_t each = static_cast<int64_t>(sizeof(T));
    if (!in.fits(at, count, each)) return TableRead::PastEnd;
    if (allowance && !allowance->takeRecords(count, each)) return TableRead::OverAllowance;
    if (!in.seek(at) || !in.readArray(out, count)) return TableRead::Short;
    return TableRead::Whole;
}

// The claim of a table its reader walks record by record: count records of fileEach bytes must
// lie inside the data from `at`, and memory gets count objects of heldEach bytes, taken from the
// allowance when one is given. Nothing is read and the reader stays where it stood, so the walk
// allocates its objects only once both bounds agreed. A count of 0 claims nothing, wherever its
// offset points. fileEach and heldEach are above 0; the result is never Short.
inline TableRead claimTable(const RecordReader& in, int64_t at, int64_t count, int64_t fileEach,
                            int64_t heldEach, LoadAllowance* allowance) {
    if (count < 0) return TableRead::Negative;
    if (count == 0) return TableRead::Whole;
    if (!in.fits(at, count, fileEach)) return TableRead::PastEnd;
    if (allowance && !allowance->takeRecords(count, heldEach)) return TableRead::OverAllowance;
    return TableRead::Whole;
}
