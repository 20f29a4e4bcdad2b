#include "Kestrun/Renderer/TexMgr.h"

#include <GL/glx.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Tga/Tga.h"

namespace {

constexpr uint32_t kLoadFlags = TGA_NO_MIPMAPS | TGA_FREE_AFTER_UPLOAD;

std::string keyOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash);
}

} // namespace

TexMgr::TexMgr() : savedRC(noSavedRC()), savedDC(noSavedDC()) {}

TexMgr::~TexMgr() {
    // The viewer deletes its context before static objects go; GL calls without one are not
    // allowed, and the driver frees the context's textures with it.
    if (glXGetCurrentContext()) ReleaseAll();
}

GLuint TexMgr::GetTexture(const std::string& path) {
    const std::string key = keyOf(path);
    for (const TexRecord& record : textures)
        if (record.name == key) return record.id;
    uint32_t channelClass = 0;
    const GLuint id = tgaLoadTexture(path.c_str(), kLoadFlags, &channelClass);
    if (id == 0) return 0;
    logMessage(1, "TexMgr::GetTexture - what the hell did it load?");
    textures.push_back({key, id, channelClass | kTexFlag2D});
    return id;
}

void TexMgr::AddTexture(const std::string& name, GLuint id, uint32_t flags) {
    textures.push_back({name, id, flags == 0 ? kTexFlagsDefault : flags});
}

const char* TexMgr::GetTextureName(GLuint id) const {
    for (const TexRecord& record : textures)
        if (record.id == id) return record.name.c_str();
    return "NAME NOT FOUND";
}

int TexMgr::findTexture(const char* name) const {
    for (size_t i = 0; i < textures.size(); ++i)
        if (textures[i].name == name) return static_cast<int>(i);
    return -1;
}

int TexMgr::findRenderTarget(const char* name) const {
    for (size_t i = 0; i < renderTargets.size(); ++i)
        if (renderTargets[i].name == name) return static_cast<int>(i);
    return -1;
}

void TexMgr::eraseRenderTarget(size_t index) {
    releaseRenderTarget(renderTargets[index]);
    renderTargets.erase(renderTargets.begin() + static_cast<std::ptrdiff_t>(index));
}

int TexMgr::DeleteTexture(const char* name) {
    if (!name) return 0;
    if (int i = findTexture(name); i >= 0) {
        glDeleteTextures(1, &textures[i].id);
        textures.erase(textures.begin() + i);
        return 1;
    }
    if (int i = findRenderTarget(name); i >= 0) {
        eraseRenderTarget(static_cast<size_t>(i));
        return 1;
    }
    return 0;
}

int TexMgr::DeleteTextureAt(int32_t index) {
    const int count = static_cast<int>(textures.size());
    if (index < 0 || index >= count) {
        logMessage(1, "TexMgr::DeleteTextureAt(%d) - ERROR: index out of range, %d textures", index, count);
        return 0;
    }
    logMessage(1, "\tTEST: %s(%d): Size of textures before erase(1):%d\n", "Renderer", 183, count);
    logMessage(1, "CHECK - Index = %d", index);
    glDeleteTextures(1, &textures[index].id);
    logMessage(1, "Here?");
    logMessage(1, "Here?");
    textures.erase(textures.begin() + index);
    logMessage(1, "Here?");
    return 1;
}

int TexMgr::DeleteTextureById(GLuint id) {
    for (size_t i = 0; i < textures.size(); ++i) {
        if (textures[i].id != id) continue;
        logMessage(3, "\tTEST: %s(%d): Size of textures before erase(1):%d\n", "Renderer", 145,
                   static_cast<int>(textures.size()));
        glDeleteTextures(1, &textures[i].id);
        textures.erase(textures.begin() + static_cast<std::ptrdiff_t>(i));
        return 1;
    }
    for (size_t i = 0; i < renderTargets.size(); ++i) {
        if (renderTargets[i].texture != id) continue;
        logMessage(3, "\tTEST: %s(%d): Size of renderTargets before erase(1):%d\n", "Renderer", 163,
                   static_cast<int>(renderTargets.size()));
        eraseRenderTarget(i);
        logMessage(3, "\tTEST: %s(%d): Size of renderTargets AFTER erase(1):%d\n", "Renderer", 170,
                   static_cast<int>(renderTargets.size()));
        return 1;
    }
    return 0;
}

int TexMgr::DeleteTexturesWithPrefix(const std::string& prefix) {
    const auto named = [&prefix](const TexRecord& record) { return record.name.compare(0, prefix.size(), prefix) == 0; };
    int deleted = 0;
    for (size_t i = textures.size(); i-- > 0;) {
        if (!named(textures[i])) continue;
        glDeleteTextures(1, &textures[i].id);
        ++deleted;
    }
    textures.erase(std::remove_if(textures.begin(), textures.end(), named), textures.end());
    return deleted;
}

void TexMgr::checkResident() {
    const size_t n = textures.size();
    if (n == 0) return;
    // Only live names go to the query: a deleted name or 0 would leave GL_INVALID_VALUE pending,
    // and the next error check would end the program. A dead name counts as not resident.
    std::vector<GLuint> live;
    std::vector<size_t> liveIndex;
    std::vector<GLboolean> resident(n, GL_FALSE);
    for (size_t i = 0; i < n; ++i) {
        if (textures[i].id != 0 && glIsTexture(textures[i].id)) {
            live.push_back(textures[i].id);
            liveIndex.push_back(i);
        }
    }
    std::vector<GLboolean> liveResident(live.size(), GL_FALSE);
    // Live names and a count above zero leave the query nothing to fail on, so the error queue is
    // not touched: draining it here would hide the error of whatever ran before.
    const bool allLiveResident =
        live.empty() || glAreTexturesResident(static_cast<GLsizei>(live.size()), live.data(), liveResident.data());
    for (size_t k = 0; k < live.size(); ++k)
        resident[liveIndex[k]] = allLiveResident ? GL_TRUE : liveResident[k];
    if (allLiveResident && live.size() == n) return;
    logMessage(1, "------------------------------------\nERROR: Could not get information on "
                  "resident textures\n---------------------------------");
    for (size_t i = 0; i < n; ++i)
        if (!resident[i])
            logMessage(1, "TexMgr::checkResident - Texture ID is no longer resident (%s - ID: %d )",
                       textures[i].name.c_str(), static_cast<int>(textures[i].id));
}

int TexMgr::BindTexture(const char* name, int unit) {
    if (!name) return -1;
    const int i = findTexture(name);
    return i < 0 ? -1 : BindTextureAt(i, unit);
}

int TexMgr::BindTextureAt(int32_t index, int unit) {
    if (index < 0 || index >= static_cast<int>(textures.size())) return -1;
    const TexRecord& record = textures[index];
    const GLenum target = (record.flags & kTexFlag2D) ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glBindTexture(target, record.id);
    glEnable(target);
    return index;
}

void TexMgr::ReleaseAll() {
    for (TexRecord& record : textures) glDeleteTextures(1, &record.id);
    for (RenderTarget& target : renderTargets) releaseRenderTarget(target);
    textures.clear();
    renderTargets.clear();
}
