#include "platform/Font.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <vector>

#include "platform/Errors.h"
#include "platform/detail/GdiObjects.h"
#include "platform/detail/Handles.h"

namespace {

constexpr int kDefaultPixelHeight = 16;

// The file fontconfig picks for the face; false when it knows no font at all.
bool findFontFile(const char* face, int weight, bool italic, std::string& file, int& index) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face && *face ? face : "sans-serif"));
    if (weight > 0) FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    bool found = false;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
        index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        found = true;
    }
    if (match) FcPatternDestroy(match);
    return found;
}

struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// Negative heights name the character (em) height, positive ones the cell height.
bool openFace(const HFONT__& font, FreeTypeFace& ft) {
    if (FT_Init_FreeType(&ft.library) != 0) return false;
    if (FT_New_Face(ft.library, font.file.c_str(), font.faceIndex, &ft.face) != 0) return false;
    int pixels = kDefaultPixelHeight;
    if (font.height < 0) {
        pixels = -font.height;
    } else if (font.height > 0) {
        int cell = ft.face->ascender - ft.face->descender;
        pixels = cell > 0 ? font.height * ft.face->units_per_EM / cell : font.height;
    }
    return FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(pixels > 0 ? pixels : 1)) == 0;
}

// One character as a display list: its glyph drawn with glBitmap, which also advances the
// raster position.
void compileCharacter(FT_Face face, DWORD character, GLuint list) {
    std::vector<GLubyte> rows;
    GLsizei width = 0, height = 0;
    GLfloat originX = 0, originY = 0, advance = 0;
    FT_UInt glyph = FT_Get_Char_Index(face, character);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        width = static_cast<GLsizei>(bitmap.width);
        height = static_cast<GLsizei>(bitmap.rows);
        originX = static_cast<GLfloat>(-face->glyph->bitmap_left);
        originY = static_cast<GLfloat>(height - face->glyph->bitmap_top);
        advance = static_cast<GLfloat>(face->glyph->advance.x) / 64.0f;
        size_t stride = (static_cast<size_t>(width) + 7) / 8;
        rows.resize(stride * static_cast<size_t>(height));
        // glBitmap wants the bottom row first.
        for (GLsizei row = 0; row < height; ++row) {
            const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            std::copy(source, source + stride, rows.begin() + static_cast<ptrdiff_t>((height - 1 - row) * stride));
        }
    }
    glNewList(list, GL_COMPILE);
    glBitmap(width, height, originX, originY, advance, 0.0f, rows.empty() ? nullptr : rows.data());
    glEndList();
}

} // namespace

HFONT WINAPI CreateFont(int height, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD,
                        DWORD, DWORD, DWORD, DWORD, LPCSTR faceName) {
    std::string file;
    int index = 0;
    if (!findFontFile(faceName, weight, italic != 0, file, index)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto* font = new HFONT__;
    font->kind = qvplatform::GdiKind::Font;
    font->file = file;
    font->faceIndex = index;
    font->height = height;
    qvplatform::registerFont(font);
    return font;
}

BOOL WINAPI wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase) {
    if (!dc || !glXGetCurrentContext()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    HFONT__ fallback;
    fallback.kind = qvplatform::GdiKind::Font;
    const HFONT__* font = qvplatform::isLiveFont(dc->font) ? dc->font : nullptr;
    if (!font) {
        if (!findFontFile(nullptr, 0, false, fallback.file, fallback.faceIndex)) return FALSE;
        font = &fallback;
    }
    FreeTypeFace ft;
    if (!openFace(*font, ft)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    for (DWORD i = 0; i < count; ++i) compileCharacter(ft.face, first + i, listBase + i);
    glPopClientAttrib();
    return TRUE;
}
