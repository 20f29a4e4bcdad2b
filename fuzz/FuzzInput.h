#pragma once
// The input of every fuzz target: byte 0 chooses the options, bit 0 of it the trace switch o_debug,
// and the rest is the file, read from memory as the viewer reads a file from disk.
#include <cstddef>
#include <cstdint>

#include "Kestrun/Host/HostGlobals.h"
#include "Kestrun/RecordReader/RecordReader.h"

class FuzzInput {
public:
    // Sets o_debug from the options and opens the file.
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {
        if (empty()) return;
        o_debug = (data_[0] & 1) != 0;
        reopen();
    }
    FuzzInput(const FuzzInput&) = delete;
    FuzzInput& operator=(const FuzzInput&) = delete;

    // Without even the options byte: every target passes such an input over.
    bool empty() const { return size_ == 0; }
    uint8_t options() const { return empty() ? 0 : data_[0]; }
    const uint8_t* bytes() const { return data_ + (empty() ? 0 : 1); }
    size_t fileSize() const { return empty() ? 0 : size_ - 1; }
    RecordReader& file() { return in_; }
    // The file again from its first byte, for the next reader of the same input.
    RecordReader& reopen() {
        in_.openMemory(bytes(), fileSize());
        return in_;
    }

private:
    const uint8_t* data_;
    size_t size_;
    RecordReader in_;
};
