#include "platform/Gdi.h"

#include <algorithm>
#include <vector>

#include "platform/Errors.h"
#include "platform/detail/GdiObjects.h"
#include "platform/detail/Handles.h"
#include "platform/detail/WindowInternals.h"

namespace {

HBRUSH__ stockBrushes[NULL_BRUSH + 1] = {
    {{qvplatform::GdiKind::Brush}}, {{qvplatform::GdiKind::Brush}}, {{qvplatform::GdiKind::Brush}},
    {{qvplatform::GdiKind::Brush}}, {{qvplatform::GdiKind::Brush}}, {{qvplatform::GdiKind::Brush}},
};

std::vector<HFONT__*> fonts;

bool isStockObject(const void* object) {
    return object >= static_cast<const void*>(stockBrushes) &&
           object < static_cast<const void*>(stockBrushes + std::size(stockBrushes));
}

} // namespace

namespace qvplatform {

void registerFont(HFONT__* font) { fonts.push_back(font); }

void unregisterFont(HFONT__* font) { std::erase(fonts, font); }

bool isLiveFont(const void* object) {
    return object && std::find(fonts.begin(), fonts.end(), object) != fonts.end();
}

} // namespace qvplatform

HGDIOBJ WINAPI GetStockObject(int object) {
    if (object < 0 || object > NULL_BRUSH) return nullptr;
    return &stockBrushes[object];
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    if (!dc || !qvplatform::isLiveFont(object)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HFONT__* previous = dc->font;
    dc->font = static_cast<HFONT__*>(object);
    return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    if (isStockObject(object)) return TRUE;
    if (!qvplatform::isLiveFont(object)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* font = static_cast<HFONT__*>(object);
    for (HWND window : qvplatform::liveWindows())
        if (window->dc.font == font) window->dc.font = nullptr;
    qvplatform::unregisterFont(font);
    delete font;
    return TRUE;
}
