#include "tools/writers/QV3ArcWriter.h"

#include <cstring>

#include "tools/writers/ByteWriter.h"

namespace {
constexpr uint32_t kArcId = 0x20030507;
int64_t align16(int64_t v) { return (v + 15) & ~int64_t{15}; }
} // namespace

int32_t QV3ArcWriter::addItem(std::vector<uint8_t> bytes, int64_t size) {
    Item item;
    item.size = size < static_cast<int64_t>(bytes.size()) ? static_cast<int64_t>(bytes.size()) : size;
    item.bytes = std::move(bytes);
    items_.push_back(std::move(item));
    return count() - 1;
}

int32_t QV3ArcWriter::addEmpty() {
    Item item;
    item.empty = true;
    items_.push_back(std::move(item));
    return count() - 1;
}

void QV3ArcWriter::setRecord(int32_t number, int32_t offset, int32_t size) {
    Item& item = items_.at(static_cast<size_t>(number));
    item.overridden = true;
    item.recordOffset = offset;
    item.recordSize = size;
}

int32_t QV3ArcWriter::insertEmpty(int32_t number) {
    Item item;
    item.empty = true;
    items_.insert(items_.begin() + number, std::move(item));
    return number;
}

std::vector<int64_t> QV3ArcWriter::itemOffsets() const {
    std::vector<int64_t> offsets(items_.size());
    int64_t at = align16(16 + 16 * static_cast<int64_t>(items_.size()));
    for (size_t n = 0; n < items_.size(); ++n) {
        offsets[n] = items_[n].empty ? 0 : at;
        at = align16(at + items_[n].size);
    }
    return offsets;
}

int64_t QV3ArcWriter::itemOffset(int32_t number) const { return itemOffsets().at(static_cast<size_t>(number)); }

int64_t QV3ArcWriter::fileSize() const {
    int64_t at = align16(16 + 16 * static_cast<int64_t>(items_.size()));
    int64_t end = at;
    for (const Item& item : items_) {
        if (!item.empty) end = at + item.size;
        at = align16(at + item.size);
    }
    return end;
}

std::vector<uint8_t> QV3ArcWriter::indexBytes() const {
    ByteWriter out;
    out.u32(kArcId);
    out.i32(count());
    out.i32(0);
    out.i32(0);
    const std::vector<int64_t> offsets = itemOffsets();
    for (int32_t n = 0; n < count(); ++n) {
        const Item& item = items_[static_cast<size_t>(n)];
        int32_t offset = static_cast<int32_t>(offsets[static_cast<size_t>(n)]);
        int32_t size = item.empty ? 0 : static_cast<int32_t>(item.size);
        if (item.overridden) {
            offset = item.recordOffset;
            size = item.recordSize;
        }
        out.i32(offset);
        out.i32(0);
        out.i32(size);
        out.i32(0);
    }
    return out.data();
}

std::vector<uint8_t> QV3ArcWriter::bytes() const {
    std::vector<uint8_t> all(static_cast<size_t>(fileSize()), 0);
    const std::vector<uint8_t> index = indexBytes();
    std::memcpy(all.data(), index.data(), index.size());
    const std::vector<int64_t> offsets = itemOffsets();
    for (int32_t n = 0; n < count(); ++n) {
        const Item& item = items_[static_cast<size_t>(n)];
        if (item.empty || item.bytes.empty()) continue;
        std::memcpy(all.data() + offsets[static_cast<size_t>(n)], item.bytes.data(), item.bytes.size());
    }
    return all;
}

bool QV3ArcWriter::writeSparse(const std::string& path) const {
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> pieces;
    pieces.emplace_back(0, indexBytes());
    const std::vector<int64_t> offsets = itemOffsets();
    for (int32_t n = 0; n < count(); ++n) {
        const Item& item = items_[static_cast<size_t>(n)];
        if (!item.empty && !item.bytes.empty()) pieces.emplace_back(offsets[static_cast<size_t>(n)], item.bytes);
    }
    return writeSparseFile(path, fileSize(), pieces);
}
