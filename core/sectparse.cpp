#include "core/sectparse.h"

#include <cstring>

#include "core/fatal.h"

namespace {

bool isBlankChar(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Removes every carriage return in place, so CR LF and LF texts read alike.
void iniStripCR(char* text) {
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (*in != '\r') *out++ = *in;
    }
    *out = '\0';
}

// The line the handlers see. Longer lines are cut to INI_MAX_LINE characters.
char lineBuffer[INI_MAX_LINE + 1];

// The table of the iniParse call in progress, for the section selector.
IniSection* sectionTable = nullptr;
int sectionCount = 0;
IniHandler currentHandler = nullptr;

// Copies the line at text into lineBuffer and returns the start of the next
// line (or the text's end). Comment-only and blank lines come out empty; a
// trailing comment is cut off together with the blanks and tabs before it.
const char* iniNextLine(const char* text) {
    int length = 0;
    const char* p = text;
    while (*p && *p != '\n') {
        if (length < INI_MAX_LINE) lineBuffer[length++] = *p;
        ++p;
    }
    lineBuffer[length] = '\0';
    if (*p == '\n') ++p;

    int first = 0;
    while (lineBuffer[first] == ' ' || lineBuffer[first] == '\t') ++first;
    if (lineBuffer[first] == ';' || lineBuffer[first] == '\0') {
        lineBuffer[0] = '\0';
        return p;
    }
    if (char* semicolon = std::strchr(lineBuffer, ';')) {
        *semicolon = '\0';
        char* end = semicolon;
        while (end > lineBuffer && (end[-1] == ' ' || end[-1] == '\t')) --end;
        *end = '\0';
    }
    return p;
}

// The handler that is current at the start and after every header line: finds
// the section named by the line. The table's last pair is set to the line
// itself, so an unknown header matches it and keeps the selector current.
int iniSelectSection(char* line) {
    for (char* c = line; *c; ++c) {
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
    }
    if (sectionCount < 1) return 0;
    sectionTable[sectionCount - 1].header = line;
    sectionTable[sectionCount - 1].handler = iniSelectSection;
    for (int i = 0; i < sectionCount; ++i) {
        if (std::strcmp(line, sectionTable[i].header) == 0) {
            currentHandler = sectionTable[i].handler;
            break;
        }
    }
    return 0;
}

}  // namespace

int iniParse(char* text, IniSection* table, int count) {
    iniStripCR(text);
    sectionTable = table;
    sectionCount = count;
    currentHandler = iniSelectSection;
    int result = 0;
    const char* p = text;
    while (*p) {
        p = iniNextLine(p);
        if (lineBuffer[0] == '\0') continue;
        if (lineBuffer[0] == '[') currentHandler = iniSelectSection;
        result = currentHandler(lineBuffer);
    }
    sectionTable = nullptr;
    sectionCount = 0;
    return result;
}

void iniSkipBlanks(const char*& cursor) {
    while (isBlankChar(*cursor)) ++cursor;
}

unsigned iniReadInt(const char*& cursor) {
    iniSkipBlanks(cursor);
    if (*cursor < '0' || *cursor > '9') return 0;
    unsigned value = 0;
    while (*cursor >= '0' && *cursor <= '9') {
        value = value * 10u + static_cast<unsigned>(*cursor - '0');
        ++cursor;
    }
    iniSkipBlanks(cursor);
    return value;
}

void iniExpect(const char*& cursor, char expected) {
    if (*cursor != expected) {
        FatalError("ini: expected '%c'", expected);
        return;
    }
    ++cursor;
}

void iniReadWord(char* buffer, std::size_t size, const char*& cursor) {
    iniSkipBlanks(cursor);
    std::size_t length = 0;
    while (isWordChar(*cursor)) {
        if (length + 1 < size) buffer[length++] = *cursor;
        ++cursor;
    }
    if (size > 0) buffer[length] = '\0';
    iniSkipBlanks(cursor);
}

int iniMatchKeyword(const char* const* keywords, const char*& cursor) {
    const char* text = cursor;
    iniSkipBlanks(text);
    for (int i = 0; keywords[i]; ++i) {
        std::size_t length = std::strlen(keywords[i]);
        if (std::strncmp(text, keywords[i], length) == 0) {
            cursor = text + length;
            iniSkipBlanks(cursor);
            return i;
        }
    }
    return -1;
}
