#pragma once
// Edition-3 data archives: the index (a 16-byte header and one 16-byte record per item) and the
// items behind it. An item may be declared larger than the bytes it starts with; the rest is
// zeros, left as a hole when the archive is written sparsely.
#include <cstdint>
#include <string>
#include <vector>

class QV3ArcWriter {
public:
    // An item that begins with bytes and whose record gives size (at least bytes.size(); -1: just
    // the bytes). Returns its number, the record number.
    int32_t addItem(std::vector<uint8_t> bytes, int64_t size = -1);
    // A record of zeros: no item.
    int32_t addEmpty();
    // A record of zeros before record number: the items from there on move up one number.
    int32_t insertEmpty(int32_t number);
    // Writes this offset and size into record number in place of the laid-out ones (damaged
    // indexes); the item's bytes stay where they were laid out.
    void setRecord(int32_t number, int32_t offset, int32_t size);

    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    // Where item number lies once every item is added (items follow the index, 16-byte aligned).
    int64_t itemOffset(int32_t number) const;
    int64_t fileSize() const;

    std::vector<uint8_t> indexBytes() const;
    // The whole archive in memory.
    std::vector<uint8_t> bytes() const;
    // The index and each item's bytes at their offsets; everything else stays a hole.
    bool writeSparse(const std::string& path) const;

private:
    // Every item's offset, in one pass (0 for an empty record).
    std::vector<int64_t> itemOffsets() const;
    struct Item {
        std::vector<uint8_t> bytes;
        int64_t size = 0;
        bool empty = false;
        bool overridden = false;
        int32_t recordOffset = 0;
        int32_t recordSize = 0;
    };
    std::vector<Item> items_;
};
