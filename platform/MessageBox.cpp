#include "platform/MessageBox.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

// One whole line of standard input, without its line end; false at end of input.
bool readAnswerLine(std::string& line) {
    line.clear();
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    return c != EOF || !line.empty();
}

bool isYes(const std::string& line) {
    std::string word;
    for (char c : line) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return word == "y" || word == "yes";
}

} // namespace

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    std::fprintf(stderr, "[%s]\n%s\n", caption ? caption : "Error", text ? text : "");
    if ((type & MB_TYPEMASK) != MB_YESNO) {
        std::fflush(stderr);
        return IDOK;
    }
    std::fputs("(y/n)? ", stderr);
    std::fflush(stderr);
    std::string line;
    if (!readAnswerLine(line)) return IDNO;
    return isYes(line) ? IDYES : IDNO;
}
