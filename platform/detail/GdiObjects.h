#pragma once
// What the layer's GDI object handles point to.
#include <string>

#include "platform/Win32Types.h"

namespace qvplatform {

enum class GdiKind { Brush, Font };

struct GdiObject {
    GdiKind kind;
};

} // namespace qvplatform

struct HBRUSH__ : qvplatform::GdiObject {};

struct HFONT__ : qvplatform::GdiObject {
    std::string file;    // the font file fontconfig chose
    int faceIndex = 0;   // within the file
    int height = 0;      // as given to CreateFont
};

namespace qvplatform {

// Fonts are registered while they exist, so handles can be checked before use.
void registerFont(HFONT__* font);
void unregisterFont(HFONT__* font);
bool isLiveFont(const void* object);

} // namespace qvplatform
