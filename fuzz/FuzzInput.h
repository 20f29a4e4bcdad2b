#pragma once
// The input of every fuzz target: byte 0 chooses the options, bit 0 of it the trace switch o_debug,
// and the rest is the file, read from memory as the viewer reads a file from disk; a reader that
// opens a path of its own reads it from a scratch file (FuzzScratchFile).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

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

// One file of this process's own for the readers that open a path, in memory where the system
// offers it (a file on disk costs more than the read itself); removed when the process ends.
class FuzzScratchFile {
public:
    // name: the file's name after the process id, its extension among it ("map.map").
    explicit FuzzScratchFile(const char* name)
        : path_(std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/fuzz_" +
                std::to_string(getpid()) + "_" + name) {}
    ~FuzzScratchFile() { std::remove(path_.c_str()); }
    FuzzScratchFile(const FuzzScratchFile&) = delete;
    FuzzScratchFile& operator=(const FuzzScratchFile&) = delete;

    // The bytes as the whole file; false when they could not all be written.
    bool write(const uint8_t* bytes, size_t size) const {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (!file) return false;
        const bool whole = std::fwrite(bytes, 1, size, file) == size;
        return std::fclose(file) == 0 && whole;
    }
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};
