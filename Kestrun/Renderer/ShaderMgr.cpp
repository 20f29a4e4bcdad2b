#include "Kestrun/Renderer/ShaderMgr.h"

#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Log/FormatText.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/ShaderObj/ArbProgramSource.h"

namespace {

std::string fileNameKey(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash);
}

void logError(const std::string& text) { logMessage(1, "%s", text.c_str()); }

const ArbProgramMessages kVertexMessages = {
    [](const char* path) {
        return formatText("ShaderMgr::CreateVertexShader()::Couldn't get data about file %s.\n", path);
    },
    [](const char* path) { return formatText("ShaderMgr::CreateVertexShader()::Couldn't open %s\n", path); },
    [](const char* path, int bytesRead, int fileSize) {
        return formatText("ShaderMgr::CreateVertexShader() - Didn't read enough bytes from %s: (%d / %d read)\n", path, bytesRead, fileSize);
    },
    [](const char* path, int errorPosition, const char* errorText) {
        return formatText("ShaderMgr::CreateVertexShader()->'%s' Error at pos %d: %s\n", path, errorPosition, errorText);
    },
    logError,
};

const ArbProgramMessages kFragmentMessages = {
    [](const char* path) {
        return formatText("ShaderMgr::CreateFragmentShader()::Couldn't get data about file %s.\n", path);
    },
    [](const char* path) { return formatText("ShaderMgr::CreateFragmentShader()::Couldn't open %s\n", path); },
    [](const char* path, int bytesRead, int fileSize) {
        return formatText("ShaderMgr::CreateFragmentShader() - Didn't read enough bytes from %s: (%d / %d read)\n", path, bytesRead, fileSize);
    },
    [](const char* path, int errorPosition, const char* errorText) {
        return formatText("ShaderMgr::CreateFragmentShader()->'%s' Error at pos %d: %s\n", path, errorPosition, errorText);
    },
    logError,
};

// A key already loaded gives its program without touching the file or the GL.
GLuint loadOnce(std::vector<ProgramRecord>& programs, GLenum target, const ArbProgramMessages& messages,
                const std::string& path) {
    std::string key = fileNameKey(path);
    for (const ProgramRecord& record : programs)
        if (record.name == key) return record.id;
    GLuint id = 0;
    loadArbProgramOrExit(path.c_str(), target, &id, messages);
    programs.push_back({key, id});
    return id;
}

// The letters and the geometry suffix that both codes share.
void appendFeatureLetters(std::string& code, uint32_t mask) {
    if (mask & 0x0001) code += 'D';
    if (mask & 0x0010) code += 'B';
    if (mask & 0x0100) code += 'S';
    if (mask & 0x1000) code += 'H';
}

void appendGeometryLetters(std::string& code, uint32_t mask) {
    if (mask & 0x0002) code += 'G';
    if (mask & 0x0020) code += 'S';
}

GLuint findByCode(const std::vector<ProgramRecord>& programs, const std::string& code) {
    for (const ProgramRecord& record : programs)
        if (record.name.compare(0, code.size(), code) == 0) return record.id;
    return 0;
}

} // namespace

std::string vertexProgramCode(uint32_t mask) {
    mask &= 0xFFFF;
    std::string code;
    appendFeatureLetters(code, mask);
    if (code.size() >= 2) code += '_';
    appendGeometryLetters(code, mask);
    return code + '.';
}

std::string fragmentProgramCode(uint32_t mask) {
    mask &= 0xFFFF;
    std::string code;
    if (mask & 0x0200) code += "T_";
    if (mask & (0x2000 | 0x0004)) code += "E_";
    else if (mask & (0x0400 | 0x0040)) code += "M_";
    appendFeatureLetters(code, mask);
    code += '_';
    appendGeometryLetters(code, mask);
    if (code.back() == '_') code.pop_back();
    return code + '.';
}

ShaderMgr::~ShaderMgr() {
    for (ProgramRecord& record : vertexPrograms) glDeleteProgramsARB(1, &record.id);
    for (ProgramRecord& record : fragmentPrograms) glDeleteProgramsARB(1, &record.id);
}

GLuint ShaderMgr::CreateVertexShader(const std::string& path) {
    return loadOnce(vertexPrograms, GL_VERTEX_PROGRAM_ARB, kVertexMessages, path);
}

GLuint ShaderMgr::CreateVertexShader(const char* path) { return CreateVertexShader(std::string(path)); }

GLuint ShaderMgr::CreateFragmentShader(const std::string& path) {
    return loadOnce(fragmentPrograms, GL_FRAGMENT_PROGRAM_ARB, kFragmentMessages, path);
}

GLuint ShaderMgr::CreateFragmentShader(const char* path) { return CreateFragmentShader(std::string(path)); }

GLuint ShaderMgr::GetVertexProgram(uint32_t mask) const { return findByCode(vertexPrograms, vertexProgramCode(mask)); }

GLuint ShaderMgr::GetFragmentProgram(uint32_t mask) const {
    return findByCode(fragmentPrograms, fragmentProgramCode(mask));
}
