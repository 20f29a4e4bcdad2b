#pragma once
// One ARB vertex or fragment program loaded from a text file, switched on and off and given
// parameters. The object never deletes its GL program.
#include <GL/gl.h>

#include <cstdint>

class ShaderObj {
public:
    static constexpr GLuint kNoProgram = 0xFFFFFFFFu;

    ShaderObj();
    // Loads the program at path for target; a file that cannot be read or a text the GL rejects
    // ends the process.
    ShaderObj(const char* path, GLenum target);

    GLuint LoadProgram(const char* path, GLenum target);

    void SetLocalParameter(GLuint index, float x, float y, float z, float w);
    void SetEnvParameter(GLuint index, float x, float y, float z, float w);
    void Enable();
    // The program stays bound.
    void Disable();

    // Binds texture on textureTarget of the unit when the unit lies within the GL's unit count
    // (asked once per process); otherwise does nothing.
    static void BindTextureUnit(int32_t unit, GLenum textureTarget, GLuint texture);
    // False without vertex or fragment programs; a missing multitexture is only logged.
    static bool CheckExtensions();

    GLuint id;
    GLenum target;
};
