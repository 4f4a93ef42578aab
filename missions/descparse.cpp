/*
 * Helpers for description readers: token checks that are fatal when a line has too few or too many
 * arguments, a test for names that would leave the data tree, and an ASCII upper-casing copy that
 * appends an extension. Errors are reported with the parser's current line text and line number.
 */
#include "missions/descparse.h"

#include <cstring>

#include "core/fatal.h"
#include "core/parser.h"

namespace {

// ASCII letters only; every other byte is returned unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void descRequireWord(Parser* parser, const char* label, const char* file) {
    ParseNextToken(parser);
    if (parser->token[0] == '\0')
        FatalError("Too few arguments for line:\n\"%s\"\n%s file: %s\nLine number: %d", parser->line, label, file,
                   static_cast<int>(parser->lineNumber));
}

void descNoMoreArgs(Parser* parser, const char* file) {
    ParseNextToken(parser);
    if (parser->token[0] != '\0')
        FatalError("Too many arguments for line:\n\"%s\"\nCFG file: %s\nLine number: %d\nArgument \"%s\" was not expected.",
                   parser->line, file, static_cast<int>(parser->lineNumber), parser->token);
}

bool descUnsafeName(const char* name) {
    // Examples: "/x", "\x" and "C:x" are rejected, as is "a/../b", but "..a" and "a.." are
    // accepted.
    if (name[0] == '\\' || name[0] == '/') return true;
    if (name[0] != '\0' && name[1] == ':') return true;
    // ".." as a whole part between separators.
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '\\' || *p == '/' || *p == '\0') {
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return true;
            if (*p == '\0') break;
            part = p + 1;
        }
    }
    return false;
}

// For example, text "map" with size 16 and extension ".PCX" gives "MAP.PCX". The search for the
// extension matches it anywhere in the text, not only at its end.
bool descUpperWithExtension(char* out, std::size_t size, const char* text, const char* extension) {
    std::size_t length = 0;
    bool whole = true;
    for (; text[length]; ++length) {
        if (length + 1 >= size) {
            whole = false;
            break;
        }
        out[length] = upper(text[length]);
    }
    out[length] = '\0';
    if (std::strstr(out, extension)) return whole;
    const std::size_t extra = std::strlen(extension);
    // When the extension does not fit, out keeps the upper-cased text without it and false is
    // returned.
    if (length + extra + 1 > size) return false;
    std::memcpy(out + length, extension, extra + 1);
    return whole;
}

// Only the path is upper-cased, so the extension must already be upper case; it may match anywhere
// in the path.
bool descHasExtensionIgnoringCase(const char* path, const char* extension) {
    const std::size_t n = std::strlen(extension);
    for (const char* p = path; *p; ++p) {
        std::size_t i = 0;
        while (i < n && p[i] && upper(p[i]) == extension[i]) ++i;
        if (i == n) return true;
    }
    return false;
}
