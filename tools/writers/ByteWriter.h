#pragma once
// Little-endian byte buffer behind every format writer: values are appended byte by byte, so a
// file comes out the same on any host. A damaged file is a writer's bytes plus a patch().
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ByteWriter {
public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
    void u16(uint16_t v) { for (int i = 0; i < 2; ++i) u8(static_cast<uint8_t>(v >> (8 * i))); }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u32(uint32_t v) { for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i))); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void bytes(const void* data, size_t count) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < count; ++i) bytes_.push_back(p[i]);
    }
    void bytes(const std::vector<uint8_t>& data) { bytes(data.data(), data.size()); }
    void zeros(size_t count) {
        for (size_t i = 0; i < count; ++i) bytes_.push_back(0);
    }
    // A fixed-size text field: the text, cut to size - 1, then NULs.
    void text(const std::string& s, size_t size) {
        const size_t n = s.size() < size ? s.size() : (size ? size - 1 : 0);
        bytes(s.data(), n);
        zeros(size - n);
    }
    // Pads with NULs up to an absolute offset (no-op when already past it).
    void padTo(size_t offset) { if (bytes_.size() < offset) bytes_.resize(offset, 0); }

    // Overwrites bytes at an absolute offset, growing the buffer when needed.
    void patch(size_t offset, const void* data, size_t count) {
        if (bytes_.size() < offset + count) bytes_.resize(offset + count, 0);
        std::memcpy(bytes_.data() + offset, data, count);
    }
    void patchI32(size_t offset, int32_t v) {
        uint8_t b[4];
        for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
        patch(offset, b, 4);
    }
    void patchI16(size_t offset, int16_t v) {
        uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8)};
        patch(offset, b, 2);
    }

    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& data() const { return bytes_; }
    std::vector<uint8_t>& data() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Writes bytes to path, creating the directories above it; false when it cannot.
bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Writes bytes at an offset of a file that is then sizeBytes long, leaving the rest a hole, so a
// file with data far in stays small on disk.
bool writeSparseFile(const std::string& path, int64_t sizeBytes,
                     const std::vector<std::pair<int64_t, std::vector<uint8_t>>>& pieces);
// Creates a directory and its parents.
bool makeDirectories(const std::string& path);
