#include "QV_initial_loader/ViewerCore/ViewerConfig.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "platform/win32.h"

uint8_t d_colordepth;
uint8_t d_depthbuff;
uint8_t d_stencil;
uint8_t d_refresh;
uint8_t d_fullscreen;
int32_t o_num_scenes;
char o_qv2_data_dir[kConfigTextSize];
char o_qv3_data_dir[kConfigTextSize];
char o_qv4_data_dir[kConfigTextSize];
bool o_qv2_anim;
bool o_debug_render;
bool o_anim_debug;
bool o_dumpmeshdata;
bool o_test_mode;
float o_movementrate;
float o_mouse_rate;
float o_throttle_keys;
float o_anim_frame_rate;
float d_screen_color[3];

int32_t multiLevelSceneSlots(int64_t levels) {
    const int64_t most = std::min<int64_t>(std::max<int64_t>(levels, 0) + kSpareSceneSlots, INT32_MAX);
    return static_cast<int32_t>(std::clamp<int64_t>(o_num_scenes, 1, most));
}

void resetConfigDefaults() {
    d_colordepth = 32;
    d_depthbuff = 24;
    d_stencil = 8;
    d_dispmode = 2;
    d_refresh = 60;
    d_fullscreen = 1;
    o_num_scenes = 30;
    o_qv2_data_dir[0] = '\0';
    o_qv3_data_dir[0] = '\0';
    o_qv4_data_dir[0] = '\0';
    o_qv2_anim = false;
    o_debug_render = false;
    o_debug = false;
    o_anim_debug = false;
    o_dumpmeshdata = false;
    o_test_mode = false;
    o_movementrate = 100.0f;
    o_mouse_rate = 1.0f;
    o_throttle_keys = 4.0f;
    o_anim_frame_rate = 24.0f;
    d_screen_color[0] = 0.2f;
    d_screen_color[1] = 0.4f;
    d_screen_color[2] = 0.2f;
}

namespace {

// The defaults hold before anything reads the file.
const bool defaultsSet = (resetConfigDefaults(), true);

constexpr int kLinePieceLimit = 4095;
constexpr int kKeyLimit = 20;
constexpr int kSeparatorLimit = 128;
constexpr int kValueLimit = 512;

enum class ValueKind { Byte, DisplayRow, Int, Text, Bool, Float, FarPlane, Colour };

struct ConfigKey {
    const char* name;
    ValueKind kind;
    void* target;
};

// Searched top to bottom by prefix: o_debug_render must come before its prefix o_debug.
const ConfigKey kConfigKeys[] = {
    {"d_colordepth", ValueKind::Byte, &d_colordepth},
    {"d_depthbuff", ValueKind::Byte, &d_depthbuff},
    {"d_stencil", ValueKind::Byte, &d_stencil},
    {"d_dispmode", ValueKind::DisplayRow, &d_dispmode},
    {"d_refresh", ValueKind::Byte, &d_refresh},
    {"d_fullscreen", ValueKind::Byte, &d_fullscreen},
    {"o_num_scenes", ValueKind::Int, &o_num_scenes},
    {"o_qv2_data_dir", ValueKind::Text, o_qv2_data_dir},
    {"o_qv3_data_dir", ValueKind::Text, o_qv3_data_dir},
    {"o_qv4_data_dir", ValueKind::Text, o_qv4_data_dir},
    {"o_qv2_anim", ValueKind::Bool, &o_qv2_anim},
    {"d_zdist", ValueKind::FarPlane, nullptr},
    {"o_debug_render", ValueKind::Bool, &o_debug_render},
    {"o_debug", ValueKind::Bool, &o_debug},
    {"o_anim_debug", ValueKind::Bool, &o_anim_debug},
    {"o_dumpmeshdata", ValueKind::Bool, &o_dumpmeshdata},
    {"o_test_mode", ValueKind::Bool, &o_test_mode},
    {"o_movementrate", ValueKind::Float, &o_movementrate},
    {"o_mouse_rate", ValueKind::Float, &o_mouse_rate},
    {"o_throttle_keys", ValueKind::Float, &o_throttle_keys},
    {"o_anim_frame_rate", ValueKind::Float, &o_anim_frame_rate},
    {"d_screen_color", ValueKind::Colour, d_screen_color},
};

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// One line of at most kLinePieceLimit characters, as text mode gives it: CR LF arrives as LF.
bool readTextLine(FILE* file, char* line) {
    int length = 0;
    while (length < kLinePieceLimit) {
        int c = std::fgetc(file);
        if (c == EOF) break;
        if (c == '\r') {
            int next = std::fgetc(file);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, file);
            }
        }
        line[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    line[length] = '\0';
    return length > 0;
}

// Editors on Windows start a UTF-8 file with a byte-order mark; it is no part of the first key.
void skipByteOrderMark(FILE* file) {
    static const unsigned char kMark[3] = {0xEF, 0xBB, 0xBF};
    unsigned char start[3] = {};
    if (std::fread(start, 1, sizeof start, file) == sizeof start && std::memcmp(start, kMark, sizeof kMark) == 0) {
        return;
    }
    std::fseek(file, 0, SEEK_SET);
}

// Decimal integer as the C library reads one; no digits read as 0, out-of-range values saturate.
int32_t parseInteger(const char* text) {
    long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A number at text, as the C library reads one; a value with no finite float (inf, nan, beyond
// float range) is as invalid as no number at all, since nothing downstream can draw or move by it.
bool readFiniteFloat(const char* text, char** end, float& value) {
    float parsed = std::strtof(text, end);
    if (*end == text || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

// No valid number reads as 0.0.
float parseFloat(const char* text) {
    char* end = nullptr;
    float value = 0.0f;
    readFiniteFloat(text, &end, value);
    return value;
}

void storeValue(const ConfigKey& key, const char* value, float& zdist) {
    switch (key.kind) {
    case ValueKind::Byte:
        *static_cast<uint8_t*>(key.target) = static_cast<uint8_t>(parseInteger(value));
        break;
    case ValueKind::DisplayRow:
        *static_cast<uint8_t*>(key.target) = static_cast<uint8_t>(parseInteger(value) % 7);
        break;
    case ValueKind::Int:
        *static_cast<int32_t*>(key.target) = parseInteger(value);
        break;
    case ValueKind::Text: {
        char* text = static_cast<char*>(key.target);
        size_t length = std::min(std::strlen(value), static_cast<size_t>(kConfigTextLimit));
        std::memcpy(text, value, length);
        text[length] = '\0';
        // Every path built from a data directory is opened as it stands, so the Windows separator
        // becomes this system's here, once.
        std::replace(text, text + length, '\\', '/');
        break;
    }
    case ValueKind::Bool:
        *static_cast<bool*>(key.target) = parseInteger(value) != 0;
        break;
    case ValueKind::Float:
        *static_cast<float*>(key.target) = parseFloat(value);
        break;
    case ValueKind::FarPlane:
        zdist = parseFloat(value);
        break;
    case ValueKind::Colour: {
        float* colour = static_cast<float*>(key.target);
        const char* cursor = value;
        for (int i = 0; i < 3; ++i) {
            char* end = nullptr;
            if (!readFiniteFloat(cursor, &end, colour[i])) break;
            cursor = end;
        }
        break;
    }
    }
}

const ConfigKey* findKey(const char* key) {
    for (const ConfigKey& candidate : kConfigKeys) {
        if (std::strncmp(key, candidate.name, std::strlen(candidate.name)) == 0) return &candidate;
    }
    return nullptr;
}

void applyLine(char* rawLine, float& zdist) {
    char* line = rawLine;
    while (isBlankOrTab(*line)) ++line;

    // A tab counts as a separator wherever it stands, like a blank.
    char* separator = std::strpbrk(line, " \t");
    bool atEnd = line[0] == '\0' || line[0] == '\n';
    if (!atEnd && (separator == nullptr || separator - line > kKeyLimit ||
                   std::strlen(separator) > static_cast<size_t>(kValueLimit))) {
        logMessage(1, "init( %d ) - ERROR: Config File Line Appears to be invalid:\n[%s]\n\t...Ignoring Line",
                   1307, line);
        return;
    }
    if (atEnd || line[0] == '#') return;

    char key[kKeyLimit + 1];
    size_t keyLength = static_cast<size_t>(separator - line);
    std::memcpy(key, line, keyLength);
    key[keyLength] = '\0';

    char space[kSeparatorLimit + 1];
    size_t spaceLength = 0;
    const char* cursor = separator;
    while (spaceLength < kSeparatorLimit && isBlankOrTab(*cursor)) space[spaceLength++] = *cursor++;
    space[spaceLength] = '\0';

    char value[kValueLimit + 1];
    size_t valueLength = std::strcspn(cursor, "\n");
    if (valueLength > kValueLimit) valueLength = kValueLimit;
    std::memcpy(value, cursor, valueLength);
    value[valueLength] = '\0';

    if (o_debug) logMessage(1, "TEST: command [%s] space[%s] option [%s]", key, space, value);

    const ConfigKey* setting = findKey(key);
    if (setting == nullptr) {
        logMessage(1, "init( ) - ERROR: Config command '%s' not recognized\n\t...Ignored", key);
        return;
    }
    // A key followed only by blanks would otherwise set a value nobody wrote.
    if (valueLength == 0) {
        logMessage(1, "init( ) - ERROR: Config command '%s' has no value\n\t...Ignored", key);
        return;
    }
    storeValue(*setting, value, zdist);
}

// Replacement for a value below 1e-7 or not a number (a non-finite one reads as 0.0).
float clampPositive(float value, float replacement) {
    return static_cast<double>(value) >= 1e-7 ? value : replacement;
}

void offerGenericConfig(int error) {
    char reason[512];
    std::snprintf(reason, sizeof reason, "init( ) - ERROR: Couldn't load default.cfg - REASON: %s",
                  openErrorText(error));
    logMessage(1, "%s", reason);
    MessageBoxA(nullptr, reason, "FATAL ERROR: Config", MB_OK);
    if (MessageBoxA(nullptr, "Do you want to create a generic 'default.cfg'?", "NOTICE", MB_YESNO) == IDYES) {
        WriteDefaultConfig();
    }
}

} // namespace

bool ReadConfig(float& zdist) {
    (void)defaultsSet;
    zdist = 1000.0f;
    // Only a regular file, opened without blocking: a FIFO of that name would stall the start.
    int openError = 0;
    FILE* file = openRegularStream("default.cfg", false, &openError);
    if (file == nullptr) {
        offerGenericConfig(openError);
        return false;
    }
    skipByteOrderMark(file);
    char line[kLinePieceLimit + 1];
    while (readTextLine(file, line)) applyLine(line, zdist);
    // A file that opens but cannot be read to its end (a directory, a device error) is no
    // configuration: running on with defaults would hide that the user's settings were lost.
    const bool readFailed = std::ferror(file) != 0;
    const int readError = errno;
    std::fclose(file);
    if (readFailed) {
        offerGenericConfig(readError);
        return false;
    }

    zdist = clampPositive(zdist, 100.0f);
    o_movementrate = clampPositive(o_movementrate, 0.01f);
    o_mouse_rate = clampPositive(o_mouse_rate, 0.01f);
    return true;
}

namespace {

const char* const kGenericConfig[] = {
    "#  Mode 0 - 640x480    1 - 800x600    2 - 1024x768    3 - 1280x960    4 - 1280x1024    5 - 1600x1200",
    "d_dispmode 2",
    "",
    "#NOTE: I wouldn't mess w/ these display settings, unless you know what you're doing...",
    "",
    "d_refresh 60",
    "d_colordepth 32",
    "d_depthbuff 24",
    "d_stencil 8",
    "",
    "# I Never implemented the windowed version, and I didn't test what would happen if I tried it windowed... Have fun",
    "d_fullscreen 1",
    "",
    "#For large models, you may want to change this (Note: This can't be 0)",
    "d_zdist 25000.0",
    "",
    "#Background Color",
    "d_screen_color 0.2 0.4 0.2",
    "",
    "# This is the directory where the data files reside. Don't forget the '/' at the end...",
    "o_qv2_data_dir /mnt/h/Quorvale 2/data/",
    "o_qv3_data_dir /opt/VELKOR/QUORVALE 3/data/",
    "o_qv4_data_dir /opt/VELKOR/QUORVALE 4/data/",
    "",
    "# Number of different sections of the townand outside levels to load at a time",
    "# NOTE: Since the mouse and keypad movement is based on the frame rate, too high a",
    "#       number may result in viewing difficulty (you'll see what I mean)",
    "o_num_scenes 15",
    "",
    "# Setting this to 1 will cause the program to debug the section loading, texture data, and a whole lot of other stuff...",
    "# It increases how long it takes to load, but If you want to know anything about the format, turn it on...",
    "o_debug 1",
    "",
    "# This will print out the data for the animations as they load...  It's a *LOT* of data... I don't",
    "#recommend turning it on.  Loading 6 or so models will write out like 10 Megs of logging - Have Fun!",
    "o_anim_debug 1",
    "",
    "#NOTE: Because my USB drive was stolen, this only dumps texture data for QV2... I'm not really sure aboutQV3 stuff tho...",
    "o_dumpmeshdata 0",
    "",
    "#Constant movement rate per second (Note: This can't be 0)",
    "o_movementrate 100.0",
    "",
    "#Mouse sensitivity - The lower it is, the slower the mouse moves when looking around (Note: This can't be 0)",
    "o_mouse_rate 1.0",
    "",
    "#Frame Rate For Animated Models - It seems like they are run at 24 frames per second.  Play around w/ this",
    "o_anim_frame_rate 24.0",
    "",
    "#Load QV2 Animations - NOTE: These animations aren't quite right, so it won't look all that good....",
    "o_qv2_anim 1",
    "o_debug_render 1",
};
static_assert(sizeof kGenericConfig / sizeof kGenericConfig[0] == 52);

} // namespace

void WriteDefaultConfig() {
    int openError = 0;
    FILE* file = openRegularStream("default.cfg", true, &openError);
    if (file == nullptr) {
        MessageBoxA(nullptr, "Cannot create 'default.cfg' file...", "FATAL ERROR", MB_OK);
        return;
    }
    for (const char* line : kGenericConfig) std::fprintf(file, "%s\n", line);
    std::fclose(file);
}
