#include "tests/glproc/RegistrySignatures.h"

#include "tests/support/TempDir.h"

#include <cctype>
#include <sstream>
#include <string_view>

namespace {

// The text between each <tag ...> and its </tag> inside `xml`, in order.
std::vector<std::string_view> elements(std::string_view xml, std::string_view tag) {
    std::vector<std::string_view> found;
    const std::string open = std::string("<").append(tag);
    const std::string close = std::string("</").append(tag).append(">");
    size_t at = 0;
    while ((at = xml.find(open, at)) != std::string_view::npos) {
        size_t after = at + open.size();
        if (after >= xml.size() || (xml[after] != '>' && xml[after] != ' ')) {
            at = after;
            continue;
        }
        size_t bodyStart = xml.find('>', after);
        size_t bodyEnd = xml.find(close, bodyStart);
        if (bodyStart == std::string_view::npos || bodyEnd == std::string_view::npos) break;
        found.push_back(xml.substr(bodyStart + 1, bodyEnd - bodyStart - 1));
        at = bodyEnd + close.size();
    }
    return found;
}

// The element's words with tags and the trailing <name> removed: its declared type.
std::vector<std::string> typeWords(std::string_view element) {
    size_t nameAt = element.rfind("<name>");
    std::string text;
    bool inTag = false;
    for (char ch : element.substr(0, nameAt)) {
        if (ch == '<') inTag = true;
        if (!inTag) text += ch == '*' ? std::string(" * ") : std::string(1, ch);
        if (ch == '>') inTag = false, text += ' ';
    }
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        if (word != "const") words.push_back(word);
    return words;
}

char classOf(const std::vector<std::string>& words, std::string& unknown) {
    for (const std::string& word : words)
        if (word == "*") return 'p';
    static const std::map<std::string, char> kClasses = {
        {"void", 'v'},        {"VOID", 'v'},          {"GLfloat", 'f'},     {"GLclampf", 'f'},
        {"FLOAT", 'f'},       {"float", 'f'},         {"GLdouble", 'd'},    {"GLclampd", 'd'},
        {"GLbyte", '1'},      {"GLubyte", '1'},       {"GLboolean", '1'},   {"GLchar", '1'},
        {"GLcharARB", '1'},   {"GLshort", '2'},       {"GLushort", '2'},    {"GLhalfNV", '2'},
        {"USHORT", '2'},      {"GLenum", '4'},        {"GLint", '4'},       {"GLuint", '4'},
        {"GLsizei", '4'},     {"GLbitfield", '4'},    {"GLhandleARB", '4'}, {"GLfixed", '4'},
        {"int", '4'},         {"INT", '4'},           {"INT32", '4'},       {"UINT", '4'},
        {"DWORD", '4'},       {"BOOL", '4'},          {"GLintptr", '8'},    {"GLsizeiptr", '8'},
        {"GLintptrARB", '8'}, {"GLsizeiptrARB", '8'}, {"GLint64", '8'},     {"GLuint64", '8'},
        {"GLint64EXT", '8'},  {"GLuint64EXT", '8'},   {"INT64", '8'},       {"HDC", 'p'},
        {"HANDLE", 'p'},      {"HGLRC", 'p'},         {"HPBUFFERARB", 'p'}, {"HPBUFFEREXT", 'p'},
        {"LPVOID", 'p'},
    };
    std::string type;
    for (const std::string& word : words) type += (type.empty() ? "" : " ") + word;
    auto found = kClasses.find(type);
    if (found != kClasses.end()) return found->second;
    unknown += (unknown.empty() ? "" : ", ") + type;
    return '?';
}

std::string nameOf(std::string_view element) {
    size_t start = element.rfind("<name>");
    size_t end = element.rfind("</name>");
    if (start == std::string_view::npos || end == std::string_view::npos || end < start) return {};
    return std::string(element.substr(start + 6, end - start - 6));
}

} // namespace

RegistrySignatures readRegistrySignatures(const std::string& path) {
    RegistrySignatures out;
    const std::string xml = qvtest::readFile(path);
    for (std::string_view command : elements(xml, "command")) {
        std::vector<std::string_view> protos = elements(command, "proto");
        if (protos.empty()) continue;
        std::string unknown;
        std::string signature(1, classOf(typeWords(protos[0]), unknown));
        signature += '(';
        for (std::string_view param : elements(command, "param"))
            signature += classOf(typeWords(param), unknown);
        signature += ')';
        const std::string name = nameOf(protos[0]);
        out.byName.emplace(name, signature);
        if (!unknown.empty()) out.unknownTypes.emplace(name, unknown);
    }
    return out;
}
