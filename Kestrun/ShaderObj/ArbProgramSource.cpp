#include "Kestrun/ShaderObj/ArbProgramSource.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Log/FormatText.h"
#include "Kestrun/RecordReader/RecordReader.h"

namespace {
constexpr long kArbProgramMaxBytes = 16L << 20;
}

ArbProgramFile readArbProgramFile(const char* path) {
    ArbProgramFile file;
    struct stat status;
    if (::stat(path, &status) != 0) {
        file.status = ArbProgramFile::Status::NoFileStatus;
        return file;
    }
    file.fileSize = static_cast<long>(status.st_size);
    // Only a regular file, opened without blocking (a FIFO would wait for a writer for good).
    int error = 0;
    FILE* in = openRegularStream(path, false, &error);
    if (!in) {
        file.status = ArbProgramFile::Status::NotOpened;
        return file;
    }
    // A program is a few kilobytes of text; a larger (or sparse) file is read only this far and
    // reported as a short read.
    const size_t wanted = static_cast<size_t>(std::min<long>(file.fileSize, kArbProgramMaxBytes));
    std::vector<char> buffer(wanted + 1);
    size_t count = std::fread(buffer.data(), 1, wanted, in);
    std::fclose(in);
    file.text.assign(buffer.data(), count);
    file.status = ArbProgramFile::Status::Read;
    return file;
}

GLint loadArbProgramText(GLenum target, GLuint* id, const std::string& text) {
    glGenProgramsARB(1, id);
    glBindProgramARB(target, *id);
    glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(text.size()), text.c_str());
    GLint position = -1;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
    return position;
}

const char* arbProgramErrorText() {
    const GLubyte* text = glGetString(GL_PROGRAM_ERROR_STRING_ARB);
    return text ? reinterpret_cast<const char*>(text) : "";
}

void endProcessAfterFatalError() { std::exit(1); }

GLuint loadArbProgramOrExit(const char* path, GLenum target, GLuint* id, const ArbProgramMessages& messages) {
    auto fail = [&messages](const std::string& text) {
        messages.logError(text);
        endProcessAfterFatalError();
    };
    ArbProgramFile file = readArbProgramFile(path);
    if (file.status == ArbProgramFile::Status::NoFileStatus) fail(messages.noFileStatus(path));
    if (file.status == ArbProgramFile::Status::NotOpened) fail(messages.notOpened(path));
    if (static_cast<long>(file.text.size()) != file.fileSize)
        messages.logError(messages.shortRead(path, static_cast<int>(file.text.size()), static_cast<int>(file.fileSize)));
    GLint position = loadArbProgramText(target, id, file.text);
    if (position != -1) fail(messages.rejected(path, position, arbProgramErrorText()));
    glEnable(target);
    return *id;
}
