#pragma once
// The line forms of the readers' record dumps, one level-1 line per field, labelled with the
// field's name as the reader writes it. Header code: each module logs through its own writer
// state. Titles and banners belong to each record's own dump.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Kestrun/Log/LogMessage.h"

// Where the record began: callers pass the position after it and its size.
static inline void dumpFileOffset(long positionAfter, long recordSize) {
    logMessage(1, " File Offset: %ld", positionAfter - recordSize);
}

// Integers arrive widened by their own signedness.
static inline void dumpLong(const char* label, int64_t value) {
    logMessage(1, "\tLong  %s: %ld", label, static_cast<long>(value));
}

static inline void dumpShort(const char* label, int value) {
    logMessage(1, "\tShort %s: %d", label, value);
}

static inline void dumpChar(const char* label, int value) {
    logMessage(1, "\tChar  %s: %d", label, value);
}

static inline void dumpFloat(const char* label, float value) {
    logMessage(1, "\tFloat %s: %f", label, static_cast<double>(value));
}

// A tag or identifier word.
static inline void dumpTag(const char* label, uint32_t value) {
    logMessage(1, "\t%s: 0x%08x", label, value);
}

// A word whose meaning the format leaves open, shown every way it could be read.
static inline void dumpWord(const char* label, uint32_t value) {
    float f;
    std::memcpy(&f, &value, sizeof f);
    logMessage(1, "\t%s: [ %08x ][ %.6f ] [ %u ] [ %d %d ] [ %d %d %d %d ]", label, value,
               static_cast<double>(f), value, static_cast<int>(value & 0xFFFF),
               static_cast<int>(value >> 16), static_cast<int>(value & 0xFF),
               static_cast<int>((value >> 8) & 0xFF), static_cast<int>((value >> 16) & 0xFF),
               static_cast<int>(value >> 24));
}

static inline void dumpFloat4(const char* label, const float v[4]) {
    logMessage(1, "\t      %s: %f %f %f %f", label, static_cast<double>(v[0]), static_cast<double>(v[1]),
               static_cast<double>(v[2]), static_cast<double>(v[3]));
}

enum class MatrixDigits { Three, Full };

// Sixteen floats in storage order, four to a line; index >= 0 labels an element of an array.
static inline void dumpMatrix(const char* label, const float m[16], MatrixDigits digits = MatrixDigits::Three,
                              long index = -1) {
    char head[512];
    if (index >= 0) std::snprintf(head, sizeof head, "\t%s[%ld]", label, index);
    else std::snprintf(head, sizeof head, "\t%s", label);
    double d[16];
    for (int i = 0; i < 16; ++i) d[i] = m[i];
    // Both formats written out here, so the compiler checks each against the arguments.
    logMessage(1,
               digits == MatrixDigits::Three
                   ? "%s: \n\t[[ %.3f\t%.3f\t%.3f\t%.3f ]\n\t [ %.3f\t%.3f\t%.3f\t%.3f ]\n"
                     "\t [ %.3f\t%.3f\t%.3f\t%.3f ]\n\t [ %.3f\t%.3f\t%.3f\t%.3f ]]"
                   : "%s: \n\t[[ %f\t%f\t%f\t%f ]\n\t [ %f\t%f\t%f\t%f ]\n"
                     "\t [ %f\t%f\t%f\t%f ]\n\t [ %f\t%f\t%f\t%f ]]",
               head, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12], d[13], d[14], d[15]);
}

// A missing text prints as empty brackets.
static inline void dumpText(const char* label, const char* text) {
    logMessage(1, "\t%s: [%s]", label, text ? text : "");
}

static inline void dumpFlag(const char* label, bool value) {
    logMessage(1, "\t%s: %s", label, value ? "True" : "False");
}

template <class T>
static inline void dumpLongArray(const char* label, const T* values, long count) {
    logMessage(1, "\tLong  %s:", label);
    for (long i = 0; i < count; ++i) logMessage(1, "\t\t%d - [ %ld ]", static_cast<int>(i), static_cast<long>(values[i]));
}

template <class T>
static inline void dumpShortArray(const char* label, const T* values, long count) {
    logMessage(1, "\tShort %s:", label);
    for (long i = 0; i < count; ++i) logMessage(1, "\t\t%d - [ %d ]", static_cast<int>(i), static_cast<int>(values[i]));
}

template <class T>
static inline void dumpCharArray(const char* label, const T* values, long count) {
    logMessage(1, "\tChar  %s:", label);
    for (long i = 0; i < count; ++i) logMessage(1, "\t\t%d - [ %d ]", static_cast<int>(i), static_cast<int>(values[i]));
}

static inline void dumpFloatArray(const char* label, const float* values, long count) {
    logMessage(1, "\tFloat %s:", label);
    for (long i = 0; i < count; ++i) logMessage(1, "\t\t%d - [ %f ]", static_cast<int>(i), static_cast<double>(values[i]));
}
