#pragma once
// The files of one export, each written to a temporary name beside its target and renamed only
// when every one of them is whole: a failed export leaves none of them behind and replaces no
// file that was there before.
#include <cstdint>
#include <string>
#include <vector>

class StagedFiles {
public:
    StagedFiles() = default;
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    // Removes whatever temporary file was not renamed.
    ~StagedFiles();

    // Writes bytes to a new temporary file beside path; false (with why()) when it cannot.
    bool stage(const std::string& path, const std::vector<uint8_t>& bytes);
    bool stage(const std::string& path, const std::string& bytes);
    // Renames every staged file onto its target, in the order staged; false (with why()) when a
    // rename fails, after which the files not yet renamed are removed.
    bool commit();

    const std::string& why() const { return why_; }

private:
    struct Staged {
        std::string target;
        std::string temporary;
    };
    bool stageBytes(const std::string& path, const uint8_t* bytes, size_t size);
    std::vector<Staged> staged_;
    std::string why_;
};
