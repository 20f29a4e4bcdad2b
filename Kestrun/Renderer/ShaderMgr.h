#pragma once
// Registry of ARB vertex and fragment programs loaded from text files: each file-name key loads
// once, and a feature mask picks a loaded program by the beginning of its key. The manager owns
// its programs and deletes them when it is destroyed.
#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

struct ProgramRecord {
    std::string name;  // file-name key
    GLuint id = 0;
};

class ShaderMgr {
public:
    ShaderMgr() = default;
    ~ShaderMgr();
    ShaderMgr(const ShaderMgr&) = delete;
    ShaderMgr& operator=(const ShaderMgr&) = delete;

    // The program loaded under the path's key (from its last '/' on, or the whole path), loading
    // it on the first request. A file that cannot be read or a rejected text ends the process.
    GLuint CreateVertexShader(const std::string& path);
    GLuint CreateVertexShader(const char* path);
    GLuint CreateFragmentShader(const std::string& path);
    GLuint CreateFragmentShader(const char* path);

    // The first loaded program whose key begins with the mask's code, or 0.
    GLuint GetVertexProgram(uint32_t mask) const;
    GLuint GetFragmentProgram(uint32_t mask) const;

    std::vector<ProgramRecord> vertexPrograms;
    std::vector<ProgramRecord> fragmentPrograms;
};

// The key prefixes a feature mask selects (only the low 16 bits count).
std::string vertexProgramCode(uint32_t mask);
std::string fragmentProgramCode(uint32_t mask);
