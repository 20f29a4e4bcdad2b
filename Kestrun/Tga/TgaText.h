#pragma once
// Texts and formatting shared by the reading and uploading halves of the TGA unit.
#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>
#include <string>

inline constexpr const char* kTgaTextTruncated = "File is truncated";
inline constexpr const char* kTgaTextBadSize = "Invalid image size";
inline constexpr const char* kTgaTextTooLarge = "Image too large for a texture";
inline constexpr const char* kTgaTextBadColourMap = "Invalid colour map";
inline constexpr const char* kTgaTextRunPastEnd = "Run-length packet runs past the end of the image";

// printf into a string sized to fit, so a long path is never cut or overrun.
[[gnu::format(printf, 1, 2)]] inline std::string tgaFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

// Name of a pixel format in the description and refusal lines.
inline const char* tgaFormatName(GLenum format) {
    if (format == GL_RGBA) return "RGBA";
    if (format == GL_RGB) return "RGB";
    return "Other";
}
