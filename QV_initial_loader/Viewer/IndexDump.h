#pragma once
// A diagnostic the viewer offers but never calls: wordCount 32-bit words of a file from a byte
// offset, logged one line per word in every reading (hex, float, unsigned, halves, bytes, text).
#include <cstdint>

void readIndexData(const char* path, int32_t wordCount, int32_t offset);
