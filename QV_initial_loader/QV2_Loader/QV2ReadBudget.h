#pragma once
// What one load of an edition-2 map or model may read into memory. The file's records may name
// the same bytes again and again, and a sparse file may be terabytes "long": without a limit a
// small file would load a copy for every name, and a sparse one gigabytes. A real file reads its
// bytes about once (plus a few hundred bytes per primitive it holds); three times the file and a
// fixed allowance leave room to spare, and the cap keeps a sparse file from reading gigabytes.
#include <cstdint>

inline constexpr int64_t kQV2ReadFactor = 3;
inline constexpr int64_t kQV2ReadAllowance = int64_t{8} << 20;
inline constexpr int64_t kQV2ReadCap = int64_t{128} << 20;

// The limit for a file of fileBytes.
constexpr int64_t qv2ReadBudgetFor(int64_t fileBytes) {
    return fileBytes > (kQV2ReadCap - kQV2ReadAllowance) / kQV2ReadFactor ? kQV2ReadCap
                                                                          : kQV2ReadFactor * fileBytes + kQV2ReadAllowance;
}

struct QV2ReadBudget {
    int64_t left = INT64_MAX;
    bool exhausted = false;   // a read was refused for the limit

    // Whether `bytes` more may be read once `consumed` were read since the limit was taken;
    // a refusal marks the budget exhausted.
    bool allows(int64_t consumed, int64_t bytes) {
        if (bytes <= left - consumed) return true;
        exhausted = true;
        return false;
    }
    void spend(int64_t bytes) { left = bytes < left ? left - bytes : 0; }
};
