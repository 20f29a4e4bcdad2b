#pragma once
// Texts and formatting shared by the reading and uploading halves of the TGA unit.
#include <GL/gl.h>

#include "Kestrun/Log/FormatText.h"

inline constexpr const char* kTgaTextTruncated = "File is truncated";
inline constexpr const char* kTgaTextBadSize = "Invalid image size";
inline constexpr const char* kTgaTextTooLarge = "Image too large for a texture";
inline constexpr const char* kTgaTextBadColourMap = "Invalid colour map";
inline constexpr const char* kTgaTextRunPastEnd = "Run-length packet runs past the end of the image";

// Name of a pixel format in the description and refusal lines.
inline const char* tgaFormatName(GLenum format) {
    if (format == GL_RGBA) return "RGBA";
    if (format == GL_RGB) return "RGB";
    return "Other";
}
