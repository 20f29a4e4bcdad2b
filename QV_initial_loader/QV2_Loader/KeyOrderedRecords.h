#pragma once
// Records in ascending order of a unique key. A record added goes behind the others and is
// merged into the order by the next read, so filling the list in any key order costs n log n
// moves; an insert at its place would move every record behind it, n squared over a list
// filled in descending order.
#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

template <class Record, class Key, Key (*keyOf)(const Record&)>
class KeyOrderedRecords {
public:
    // The record with key k, ordered or added since the last read; null when there is none.
    const Record* find(Key k) const {
        const auto at = std::lower_bound(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(ordered_), k,
                                         [](const Record& r, Key key) { return keyOf(r) < key; });
        if (at != records_.begin() + static_cast<std::ptrdiff_t>(ordered_) && keyOf(*at) == k) return &*at;
        const auto added = added_.find(k);
        return added == added_.end() ? nullptr : &records_[added->second];
    }
    // A record whose key find() does not know.
    void add(const Record& record) {
        added_.emplace(keyOf(record), records_.size());
        records_.push_back(record);
    }
    // Every record in key order.
    const std::vector<Record>& ordered() const {
        merge();
        return records_;
    }
    std::vector<Record>& ordered() {
        merge();
        return records_;
    }
    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    // Destroys every record; the array keeps its capacity.
    void clear() {
        records_.clear();
        added_.clear();
        ordered_ = 0;
    }

private:
    void merge() const {
        if (ordered_ == records_.size()) return;
        const auto byKey = [](const Record& a, const Record& b) { return keyOf(a) < keyOf(b); };
        const auto middle = records_.begin() + static_cast<std::ptrdiff_t>(ordered_);
        std::sort(middle, records_.end(), byKey);
        std::inplace_merge(records_.begin(), middle, records_.end(), byKey);
        ordered_ = records_.size();
        added_.clear();
    }

    // Reads merge: the order is kept by the const reads as well.
    mutable std::vector<Record> records_;
    mutable size_t ordered_ = 0;                        // records_[0, ordered_) are in key order
    mutable std::unordered_map<Key, size_t> added_;     // key -> position of each record behind them
};
