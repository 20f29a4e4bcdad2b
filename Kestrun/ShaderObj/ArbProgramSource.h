#pragma once
// Reading an ARB assembly program file and handing its text to the GL. A file that cannot be read
// or a text the GL rejects is fatal: the loader's message is logged and the process ends.
#include <GL/gl.h>

#include <cstddef>
#include <string>

struct ArbProgramFile {
    enum class Status { Read, NoFileStatus, NotOpened };
    Status status = Status::NotOpened;
    long fileSize = 0;  // from the file's status
    std::string text;   // the bytes read, at most fileSize of them
};

// Opens the path as given, in text mode; never interprets or runs its content.
ArbProgramFile readArbProgramFile(const char* path);

// Generates a program name into *id, binds it on target and loads text into it. Returns the GL's
// error position: -1 when the text was accepted.
GLint loadArbProgramText(GLenum target, GLuint* id, const std::string& text);

// The GL's error text for the last rejected program ("" when it gives none).
const char* arbProgramErrorText();

// The four messages of one loader (printf formats over the path, then the counts or the error
// position and text) and the writer of its module's level-1 log.
struct ArbProgramMessages {
    // Each caller's own texts, formatted where their formats are written, so the compiler checks them.
    std::string (*noFileStatus)(const char* path);
    std::string (*notOpened)(const char* path);
    std::string (*shortRead)(const char* path, int bytesRead, int fileSize);
    std::string (*rejected)(const char* path, int errorPosition, const char* errorText);
    void (*logError)(const std::string& text);
};

// Reads the file at path and loads it for target into a new program whose name lands in *id at
// once. Returns *id with the program bound and its target enabled; does not return on a failure.
GLuint loadArbProgramOrExit(const char* path, GLenum target, GLuint* id, const ArbProgramMessages& messages);

// Ends the process through the runtime's normal exit with code 1.
[[noreturn]] void endProcessAfterFatalError();
