#pragma once
// The engine's registry of named GL textures, and the storage of the render targets.
// It owns its records and the GL textures named in them: a record leaves a list only
// together with its GL objects.
#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Kestrun/Renderer/RenderTarget.h"
#include "Kestrun/Renderer/TexRecord.h"
#include "platform/Win32Types.h"

class TexMgr {
public:
    TexMgr();
    ~TexMgr();
    TexMgr(const TexMgr&) = delete;
    TexMgr& operator=(const TexMgr&) = delete;

    // The GL texture registered under the key of path (the text from its last '/' on, or the
    // whole path); on a miss the TGA file at path is loaded and registered. 0 when it cannot be.
    GLuint GetTexture(const std::string& path);
    // Appends {name, id, flags}, flags 0 standing for kTexFlagsDefault; no duplicate test.
    void AddTexture(const std::string& name, GLuint id, uint32_t flags);
    // The name of the first record with that GL texture name, or "NAME NOT FOUND".
    const char* GetTextureName(GLuint id) const;
    // 1 when a texture record, else a render target, of that name was deleted; 0 otherwise.
    int DeleteTexture(const char* name);
    // 1 when the record at index was deleted; 0 for an index outside the list.
    int DeleteTextureAt(int32_t index);
    int DeleteTextureById(GLuint id);
    // Deletes every texture record whose name begins with prefix ("" every one) with its GL
    // texture, the last record first, as deleting each by name would, in one pass: a delete by
    // name searches the list from its start, n squared over a long list. Render targets stay;
    // the number deleted.
    int DeleteTexturesWithPrefix(const std::string& prefix);
    // Logs every texture that is no longer resident.
    void checkResident();
    // Binds the first record of that name on the texture unit and enables its target; its
    // index, or -1 when no record has the name.
    int BindTexture(const char* name, int unit);
    // The index, or -1 for an index outside the list.
    int BindTextureAt(int32_t index, int unit);
    void ReleaseAll();

    // Render targets (RenderTarget*.cpp). Indices count in renderTargets; one outside the list
    // does nothing.
    // A new target of that name (pbuffer with flag 0x8000, cube map with 0x1); its GL texture, or 0.
    GLuint SetupRender(const char* name, int32_t width, int32_t height, uint32_t flags);
    int GetRenderTargetIndex(const char* name) const;
    // Into the target's pbuffer, or back to the saved context with -1.
    void TexRender(int index);
    // 1 lost, 0 not, -1 no such target.
    int TestLost(int index);
    // Aims a 90-degree view from the reflection map's eye at face 0 to 5 (face 0 switches in).
    void RenderCubeFace(int index, int face);
    int RebindRenderTexture(int index);
    int BindRenderTexture(const char* name, int unit);
    int BindRenderTextureAt(int index, int unit);
    void InitRenderTargetState(int index);
    int DeleteRenderTargetAt(int index);
    int CreateCubeReflectionMap(const char* name, const float params[4], const float eye[3], uint32_t flags);
    GLuint CreateTestCubeMap(int32_t unused, int32_t edge, int32_t unusedToo);
    int GetEnvironmentMap();
    int GetReflectionMap();
    int SetReflectionMap(int32_t unused, int32_t unusedToo);

    // Read by the rest of the system: the viewer shows the count and walks the names.
    std::vector<TexRecord> textures;
    std::vector<RenderTarget> renderTargets;
    // The pair that was current before the last switch into a render target; noSavedRC() and
    // noSavedDC() while none is saved.
    HGLRC savedRC;
    HDC savedDC;

    static HGLRC noSavedRC() { return reinterpret_cast<HGLRC>(static_cast<intptr_t>(-1)); }
    static HDC noSavedDC() { return reinterpret_cast<HDC>(static_cast<intptr_t>(-1)); }

private:
    int findTexture(const char* name) const;
    int findRenderTarget(const char* name) const;
    void eraseRenderTarget(size_t index);
    bool isRenderTargetIndex(int index) const;
};

// Defined with the other global objects, in their fixed order (QV_initial_loader/GlobalObjects).
extern TexMgr g_texMgr;
