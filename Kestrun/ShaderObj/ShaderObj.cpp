#include "Kestrun/ShaderObj/ShaderObj.h"

#include "Kestrun/Diagnostics/ExtensionSupport.h"
#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Log/FormatText.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/ShaderObj/ArbProgramSource.h"

namespace {

GLint maxTextureUnits = -1;

void logError(const std::string& text) { logMessage(1, "%s", text.c_str()); }

const ArbProgramMessages kMessages = {
    [](const char* path) { return formatText("ShaderObj::Couldn't get data about file %s.\n", path); },
    [](const char* path) { return formatText("ShaderObj::Couldn't open %s\n", path); },
    [](const char* path, int bytesRead, int fileSize) {
        return formatText("ShaderObj::Didn't read enough bytes from %s: (%d / %d read)\n", path, bytesRead, fileSize);
    },
    [](const char* path, int errorPosition, const char* errorText) {
        return formatText("ShaderObj::LoadProgram ->'%s' Error at pos %d: %s\n", path, errorPosition, errorText);
    },
    logError,
};

} // namespace

ShaderObj::ShaderObj() : id(kNoProgram), target(GL_VERTEX_PROGRAM_ARB) {}

ShaderObj::ShaderObj(const char* path, GLenum programTarget) : id(kNoProgram), target(programTarget) {
    id = LoadProgram(path, programTarget);
}

GLuint ShaderObj::LoadProgram(const char* path, GLenum programTarget) {
    loadArbProgramOrExit(path, programTarget, &id, kMessages);
    target = programTarget;
    return id;
}

void ShaderObj::SetLocalParameter(GLuint index, float x, float y, float z, float w) {
    glProgramLocalParameter4fARB(target, index, x, y, z, w);
}

void ShaderObj::SetEnvParameter(GLuint index, float x, float y, float z, float w) {
    glProgramEnvParameter4fARB(target, index, x, y, z, w);
}

void ShaderObj::Enable() {
    glEnable(target);
    glBindProgramARB(target, id);
}

void ShaderObj::Disable() { glDisable(target); }

void ShaderObj::BindTextureUnit(int32_t unit, GLenum textureTarget, GLuint texture) {
    if (maxTextureUnits == -1) glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &maxTextureUnits);
    if (unit < 0 || unit >= maxTextureUnits) return;
    glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    glEnable(textureTarget);
    glBindTexture(textureTarget, texture);
}

bool ShaderObj::CheckExtensions() {
    if (!isExtensionSupported("GL_ARB_fragment_program")) return false;
    if (!isExtensionSupported("GL_ARB_vertex_program")) return false;
    if (!isExtensionSupported("GL_ARB_multitexture"))
        logMessage(1, "ERROR: Implementation doesn't support multi-texture.  Need to use multi-pass rendering!\n");
    return true;
}
