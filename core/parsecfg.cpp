/*
 * Loads a configuration text file into memory and reads it line by line against a caller's table
 * of variables, each line being a name, blanks or "=", then a value whose form the variable's type
 * decides. ParseCfg_Load reads the whole file into a zero-terminated buffer kept in the single
 * file-scope state, ParseCfg_Main walks that buffer counting lines and hands each non-empty line
 * to ParseCfgLine, and ParseCfg_End frees it. Calls must come in that order: Main or End before
 * Load, or after End, is a fatal error, and so is Load while a file is still loaded. Each accepted
 * value is left in the exported ParseCfg globals, copied to the variable's destination when it has
 * one, and then passed to its callback. Bad lines are fatal or quietly skipped, as the report flag
 * given to Main decides.
 */
#include "core/parsecfg.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/dosfile.h"
#include "core/fatal.h"

// The number from the last INT, HEX or ENUM line; a NONE line sets it to zero.
std::int32_t ParseCfgValue = 0;
// Set only by ROUTINE lines, from the matching table entry's value; never copied to a destination.
std::uint32_t ParseCfgRoutine = 0;
// The last string or word value, zero-terminated, which is why it has one byte more than
// CFG_STRING_MAX.
char ParseCfgString[CFG_STRING_MAX + 1] = {};
// Updated only when a string value is accepted, so it never exceeds the variable's size and
// matches the characters kept.
std::uint16_t ParseCfgStringLength = 0;
// The current line's variable name as written in the file, used in messages; the name loop stops
// one short of CFG_LINE_LIMIT so the zero always fits.
char ParseCfgName[CFG_LINE_LIMIT] = {};

namespace {

// Load moves the state to LOADED, End moves it to ENDED, and a later Load may start again from
// ENDED.
constexpr int CFG_STATE_NONE = 0;
constexpr int CFG_STATE_LOADED = 1;
constexpr int CFG_STATE_ENDED = 2;
constexpr int CFG_FILE_NAME_MAX = 260;
// Bytes allocated beyond the file's size: room for the terminating zero.
constexpr std::size_t CFG_TEXT_SLACK = 33;

// The reader's one process-wide state.
struct ParseCfgState {
    int loadState = CFG_STATE_NONE;
    char* text = nullptr;              // the loaded file, zero-terminated
    std::uint16_t lineNumber = 1;      // of the line being read, from 1
    bool report = false;               // bad lines are fatal
    char fileName[CFG_FILE_NAME_MAX] = {};
    int language = CFG_LANGUAGE_ENGLISH;
};
ParseCfgState cfg;

const char* const LanguageWords[] = {"English", "German", "French", "Spanish", "Italian", "USA"};
constexpr int LANGUAGE_COUNT = 6;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }
bool isLineEnd(char c) { return c == '\0' || c == '\r' || c == '\n'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares the first length characters of a with all of b, ignoring ASCII case; b must end exactly
// there, so "Speed" matches a text "Speedx" cut to 5 characters but not one cut to 4.
bool equalsIgnoringCase(const char* a, std::size_t length, const char* b) {
    for (std::size_t i = 0; i < length; ++i) {
        if (b[i] == '\0' || lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return b[length] == '\0';
}

// A table ends at an entry whose name is null or empty.
bool tableEnds(const char* name) { return name == nullptr || name[0] == '\0'; }

// Up to max characters of text, cut at the line's end, for a message.
struct Quote {
    char text[CFG_LINE_LIMIT + 1];
    // Stops at CFG_LINE_LIMIT characters even when max is larger, so callers may pass
    // CFG_LINE_LIMIT as max.
    Quote(const char* from, int max) {
        int n = 0;
        while (n < max && n < CFG_LINE_LIMIT && !isLineEnd(from[n])) {
            text[n] = from[n];
            ++n;
        }
        text[n] = '\0';
    }
};

// Reports a bad line: fatal with the file and line when reporting is on,
// otherwise nothing. The line fails either way.
bool reportLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Every path returns false, so callers can write "return reportLine(...)" to fail the line.
bool reportLine(const char* format, ...) {
    if (!cfg.report) return false;
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    FatalError("CFG file `%s` line %hd: %s", cfg.fileName, static_cast<short>(cfg.lineNumber), message);
    return false;
}

int lineNumberForMessage() { return cfg.lineNumber; }

// Linear search; with duplicate names the first entry wins.
const ParseCfgTableEntry* lookUp(const ParseCfgTableEntry* table, const char* text, std::size_t length) {
    for (; !tableEnds(table->name); ++table) {
        if (equalsIgnoringCase(text, length, table->name)) return table;
    }
    return nullptr;
}

// Skips blanks, tabs and "=" between a name and its value; false when that
// runs into the line limit.
bool skipSeparators(const char* lineStart, const char*& p) {
    while (isBlank(*p) || *p == '=') {
        ++p;
        // Measured from the line's start, so a long run of separators fails the line even when the
        // value itself is short.
        if (p - lineStart >= CFG_LINE_LIMIT) return false;
    }
    return true;
}

// Copies a string value up to the end of the text, a line end or ";" (and not
// past the line limit), without its trailing blanks. Returns its length; the
// copy in ParseCfgString keeps at most CFG_STRING_MAX characters.
int takeString(const char* lineStart, const char* p) {
    int length = 0;
    while (!isLineEnd(p[length]) && p[length] != ';' && (p + length) - lineStart < CFG_LINE_LIMIT) ++length;
    while (length > 0 && isBlank(p[length - 1])) --length;
    // The returned length is the full one, so callers can reject values longer than the variable's
    // size even though the copy was cut at CFG_STRING_MAX.
    int kept = length < CFG_STRING_MAX ? length : CFG_STRING_MAX;
    std::memcpy(ParseCfgString, p, static_cast<std::size_t>(kept));
    ParseCfgString[kept] = '\0';
    return length;
}

// Characters that the line limit leaves for a value starting at p.
int charactersLeft(const char* lineStart, const char* p) {
    // A value starting 10 characters into the line gets CFG_LINE_LIMIT - 11 characters, one being
    // kept back from the limit.
    return static_cast<int>((CFG_LINE_LIMIT - 1) - (p - lineStart));
}

// Keeps the low 1, 2 or 4 bytes in native byte order, so -1 in a 1-byte variable becomes 0xFF.
void storeNumber(const ParseCfgVariable& variable) {
    auto value = static_cast<std::uint32_t>(ParseCfgValue);
    switch (variable.size) {
    case 1: {
        auto narrow = static_cast<std::uint8_t>(value);
        std::memcpy(variable.destination, &narrow, 1);
        break;
    }
    case 2: {
        auto narrow = static_cast<std::uint16_t>(value);
        std::memcpy(variable.destination, &narrow, 2);
        break;
    }
    case 4:
        std::memcpy(variable.destination, &value, 4);
        break;
    default:
        break;  // other widths store nothing
    }
}

// Reads hexadecimal digits at p (after an optional "0x"); false when none.
bool readHex(const char* p) {
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    if (!isHexDigit(*p)) return false;
    std::uint32_t value = 0;
    for (; isHexDigit(*p); ++p) {
        std::uint32_t digit = isDigit(*p) ? static_cast<std::uint32_t>(*p - '0')
                                          : static_cast<std::uint32_t>(lowerAscii(*p) - 'a' + 10);
        // Shifting keeps only the last eight digits: "0x123456789" yields 0x23456789.
        value = (value << 4) | digit;
    }
    ParseCfgValue = static_cast<std::int32_t>(value);
    return true;
}

// Reads an optionally signed decimal number at p; false when it has no digits.
// Wraps at 32 bits.
bool readDecimal(const char* p) {
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (!isDigit(*p)) return false;
    std::uint32_t value = 0;
    for (; isDigit(*p); ++p) value = value * 10u + static_cast<std::uint32_t>(*p - '0');
    // Negating in unsigned arithmetic gives the two's complement, so "-5" yields -5 and
    // "4294967296" wraps to 0.
    ParseCfgValue = static_cast<std::int32_t>(negative ? 0u - value : value);
    return true;
}

// Reads one line starting at its first non-blank character; true when accepted.
bool ParseCfgLine(const char* lineStart, ParseCfgVariable* table) {
    int lineLength = 0;
    while (!isLineEnd(lineStart[lineLength]) && lineLength < CFG_LINE_LIMIT) ++lineLength;
    // A line must be shorter than CFG_LINE_LIMIT; the counting loop stops at the limit, so
    // reaching it means the line is too long.
    if (lineLength >= CFG_LINE_LIMIT) return reportLine("Line too long `%s`", Quote(lineStart, 31).text);

    int nameLength = 0;
    while (isWordChar(lineStart[nameLength]) && nameLength < CFG_LINE_LIMIT - 1) {
        ParseCfgName[nameLength] = lineStart[nameLength];
        ++nameLength;
    }
    ParseCfgName[nameLength] = '\0';
    if (nameLength == 0) {
        // A line beginning with ";" is a comment and is accepted without touching any global.
        if (lineStart[0] == ';') return true;  // comment line
        return reportLine("Rubbish at start of line/parameter too long: `%s`", Quote(lineStart, 30).text);
    }

    ParseCfgVariable* variable = table;
    for (; !tableEnds(variable->name); ++variable) {
        if (equalsIgnoringCase(ParseCfgName, static_cast<std::size_t>(nameLength), variable->name)) break;
    }
    if (tableEnds(variable->name)) return reportLine("String `%s` not recognised as a Variable", ParseCfgName);

    const char* p = lineStart + nameLength;
    if (!skipSeparators(lineStart, p)) {
        return reportLine("Line too long after Variable `%s` = `%s`", ParseCfgName, Quote(p, 31).text);
    }
    const std::uint8_t type = variable->type;
    if (type != CFG_TYPE_NONE && type != CFG_TYPE_STRING && type != CFG_TYPE_LANGSTRING) {
        // ENUM, ROUTINE, INT, HEX and WORD values must begin with a letter, digit, underscore or
        // sign; string types may begin with anything, including a line end.
        if (!isWordChar(*p) && *p != '-' && *p != '+') {
            return reportLine("Variable `%s` has bad/no Parameter `%s`", ParseCfgName, Quote(p, 31).text);
        }
    }

    switch (type) {
    case CFG_TYPE_NONE:
        // No value is read, so anything after the name is ignored and the callback is how such a
        // line takes effect.
        ParseCfgValue = 0;
        break;

    case CFG_TYPE_ENUM: {
        if (!variable->table) {
            FatalError("Parsecfg use error: file `%s` line %01d: No enum table provided for variable `%s`",
                       cfg.fileName, lineNumberForMessage(), ParseCfgName);
            return false;
        }
        int length = 0;
        while (length < CFG_LOOKUP_MAX && isWordChar(p[length])) ++length;
        const ParseCfgTableEntry* entry = lookUp(variable->table, p, static_cast<std::size_t>(length));
        if (!entry) {
            return reportLine("Parameter '%s' not valid for variable `%s`", Quote(p, length).text, ParseCfgName);
        }
        ParseCfgValue = entry->value;
        break;
    }

    case CFG_TYPE_ROUTINE: {
        if (!variable->table) {
            FatalError("Parsecfg use error: file `%s` line %01d: No routine table provided for variable `%s`",
                       cfg.fileName, lineNumberForMessage(), ParseCfgName);
            return false;
        }
        int length = 0;
        while (length < CFG_LOOKUP_MAX && p[length] >= 0x20 && p[length] <= 0x7E) ++length;
        const ParseCfgTableEntry* entry = lookUp(variable->table, p, static_cast<std::size_t>(length));
        // An unknown routine is fatal whether or not reporting is on.
        if (!entry) {
            FatalError("Reading CFG file `%s` line %01d: Command `%s`,Routine '%s' not found in translation table",
                       cfg.fileName, lineNumberForMessage(), ParseCfgName, Quote(p, length).text);
            return false;
        }
        ParseCfgRoutine = static_cast<std::uint32_t>(entry->value);
        break;
    }

    case CFG_TYPE_INT:
    case CFG_TYPE_HEX: {
        // HEX values may omit the "0x"; INT values are read as hexadecimal only when they carry
        // it, so "10" gives 10 for INT and 16 for HEX.
        bool hex = type == CFG_TYPE_HEX || (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'));
        if (hex) {
            if (!readHex(p)) {
                FatalError("Reading CFG file `%s` line %01d: Command `%s`,bad Hex, '%s'", cfg.fileName,
                           lineNumberForMessage(), ParseCfgName, Quote(p, CFG_LINE_LIMIT).text);
                return false;
            }
        } else if (!readDecimal(p)) {
            FatalError("Reading CFG file `%s` line %01d: Command `%s`,requires Hex or Decimal number, found '%s'",
                       cfg.fileName, lineNumberForMessage(), ParseCfgName, Quote(p, CFG_LINE_LIMIT).text);
            return false;
        }
        break;
    }

    case CFG_TYPE_STRING: {
        // A variable's size is the longest value it accepts, so it may not exceed what
        // ParseCfgString can hold.
        if (variable->size > CFG_STRING_MAX) {
            FatalError("Parsecfg use Error. Reading CFG file `%s` line %01d: Allowable length for String Variable `%s` "
                       "too big",
                       cfg.fileName, lineNumberForMessage(), ParseCfgName);
            return false;
        }
        if (variable->size > charactersLeft(lineStart, p)) {
            // Blanks before the value can push it past the room a long string
            // needs: that is the file's doing, so a quiet reader skips the line.
            if (!cfg.report) return false;
            FatalError("Internal Error. Reading CFG file `%s` line %01d: Allowable length for Sring Variable `%s` too "
                       "big, (2)",
                       cfg.fileName, lineNumberForMessage(), ParseCfgName);
            return false;
        }
        int length = takeString(lineStart, p);
        // A value exactly size characters long is accepted; its stored copy then needs size + 1
        // bytes with the zero.
        if (length > variable->size) {
            return reportLine("Text String Parameter `%s` too long for Variable `%s`", ParseCfgString, ParseCfgName);
        }
        ParseCfgStringLength = static_cast<std::uint16_t>(length);
        break;
    }

    case CFG_TYPE_WORD: {
        if (variable->size > CFG_STRING_MAX) {
            FatalError("Parsecfg Internal Error. Reading CFG file `%s` line %01d: Allowable length for Word Variable "
                       "`%s` too big",
                       cfg.fileName, lineNumberForMessage(), ParseCfgName);
            return false;
        }
        if (variable->size > charactersLeft(lineStart, p)) {
            if (!cfg.report) return false;
            FatalError("Parsecfg Internal error `%s` line %01d: Allowable length for Word Variable `%s` too big (2)",
                       cfg.fileName, lineNumberForMessage(), ParseCfgName);
            return false;
        }
        int length = 0;
        while (p[length] != '\0' && !isWhite(p[length])) ++length;
        int kept = length < CFG_STRING_MAX ? length : CFG_STRING_MAX;
        std::memcpy(ParseCfgString, p, static_cast<std::size_t>(kept));
        ParseCfgString[kept] = '\0';
        if (length > variable->size) {
            return reportLine("Text Word Parameter `%s` too long for Variable `%s`", ParseCfgString, ParseCfgName);
        }
        ParseCfgStringLength = static_cast<std::uint16_t>(length);
        break;
    }

    case CFG_TYPE_LANGSTRING: {
        if (variable->size > CFG_STRING_MAX) {
            FatalError("Internal Error. Reading CFG file `%s` line %01d: Allowable length for Language String Variable "
                       "`%s` too big. Asking for `%d`, Max allowed is `%d`",
                       cfg.fileName, lineNumberForMessage(), ParseCfgName, variable->size, CFG_STRING_MAX);
            return false;
        }
        // The value may open with a language word such as "German"; the word must match whole, so
        // "Germany" is read as part of the string.
        int wordLength = 0;
        while (isWordChar(p[wordLength])) ++wordLength;
        int lineLanguage = cfg.language;
        for (int language = 0; language < LANGUAGE_COUNT; ++language) {
            if (equalsIgnoringCase(p, static_cast<std::size_t>(wordLength), LanguageWords[language])) {
                lineLanguage = language;
                p += wordLength;
                break;
            }
        }
        // A line for another language counts as accepted and stores nothing; a line without a
        // language word belongs to the current language.
        if (lineLanguage != cfg.language) return true;  // another language's line
        if (!skipSeparators(lineStart, p)) {
            return reportLine("Line too long after Variable `%s` = `%s`", ParseCfgName, Quote(p, 31).text);
        }
        if (isLineEnd(*p) || *p == ';') return reportLine("String missing for Variable `%s`", ParseCfgName);
        int length = takeString(lineStart, p);
        // Unlike STRING, a length equal to the size is rejected, so the stored copy with its zero
        // fits in size bytes.
        if (length >= variable->size) {
            return reportLine("Text LangString Parameter too long for Variable `%s`", ParseCfgName);
        }
        ParseCfgStringLength = static_cast<std::uint16_t>(length);
        break;
    }

    default:
        return reportLine("`%s` is a Duff command type", ParseCfgName);
    }

    if (variable->destination) {
        switch (type) {
        case CFG_TYPE_ENUM:
        case CFG_TYPE_INT:
        case CFG_TYPE_HEX:
            storeNumber(*variable);
            break;
        case CFG_TYPE_STRING:
        case CFG_TYPE_WORD:
        case CFG_TYPE_LANGSTRING:
            // Copies the terminating zero as well, so the destination must hold
            // ParseCfgStringLength + 1 bytes.
            std::memcpy(variable->destination, ParseCfgString, static_cast<std::size_t>(ParseCfgStringLength) + 1);
            break;
        default:
            break;
        }
    }
    // Runs after the globals are set, so a callback can read ParseCfgValue, ParseCfgRoutine or
    // ParseCfgString; variables with no destination rely on it.
    if (variable->callback) variable->callback(variable);
    return true;
}

// Passes one line end: CR LF, CR or LF.
const char* passLineEnd(const char* p) {
    if (*p == '\r') {
        ++p;
        if (*p == '\n') ++p;
    } else if (*p == '\n') {
        ++p;
    }
    return p;
}

}  // namespace

// Returns 0 when loaded, 1 when the file is missing, empty or cannot be loaded, and 2 when memory
// runs out; only 0 moves the state to LOADED.
int ParseCfg_Load(const char* fileName, int language) {
    if (cfg.loadState == CFG_STATE_LOADED) {
        FatalError("parsecfg: ParseCfg_Load called when a file is already loaded");
        return 1;
    }
    std::snprintf(cfg.fileName, sizeof cfg.fileName, "%s", fileName);
    cfg.language = language;
    std::uint32_t size = dosFileSize(fileName);
    // An empty file counts as missing, which also keeps the index size - 1 below from going
    // negative.
    if (size == 0) return 1;
    // Zeroed memory plus the slack guarantees a terminating zero past the file's bytes.
    auto* text = static_cast<char*>(std::calloc(static_cast<std::size_t>(size) + CFG_TEXT_SLACK, 1));
    if (!text) return 2;
    // A file the data-file layer cannot load (damaged packed data) counts as
    // missing rather than being read as whatever the block held.
    if (!dosLoadFile(fileName, text, size)) {
        std::free(text);
        return 1;
    }
    text[size] = '\0';
    // A trailing 0x1A, the DOS end-of-file mark, is cut off so it is not read as a line.
    if (static_cast<unsigned char>(text[size - 1]) == 0x1A) text[size - 1] = '\0';
    cfg.text = text;
    cfg.loadState = CFG_STATE_LOADED;
    return 0;
}

// Returns 1 when every line is accepted and 0 when any fails; a failed line does not stop the
// reading of later lines.
int ParseCfg_Main(ParseCfgVariable* table, int report) {
    if (cfg.loadState == CFG_STATE_NONE) {
        FatalError("parsecfg: ParseCfg_Main called before a sucessfull ParseCfg_Load");
        return 0;
    }
    if (cfg.loadState == CFG_STATE_ENDED) {
        FatalError("parsecfg: ParseCfg_Main called after ParseCfg_End, or before another ParseCfg_Load");
        return 0;
    }
    cfg.report = report != 0;
    // Counting restarts at 1 on every call, so the same loaded file may be read again with another
    // table.
    cfg.lineNumber = 1;
    int result = 1;
    const char* p = cfg.text;
    while (*p) {
        while (isBlank(*p)) ++p;
        if (*p == '\0') break;
        // A line of only blanks also lands here, after the blanks were skipped above.
        if (*p == '\r' || *p == '\n') {  // an empty line
            p = passLineEnd(p);
            ++cfg.lineNumber;
            continue;
        }
        if (!ParseCfgLine(p, table)) result = 0;
        while (!isLineEnd(*p)) ++p;
        // At the end of the text no line end follows, so the outer loop ends on the zero.
        if (*p) {
            p = passLineEnd(p);
            ++cfg.lineNumber;
        }
    }
    return result;
}

void ParseCfg_End() {
    if (cfg.loadState == CFG_STATE_NONE) {
        FatalError("parsecfg: ParseCfg_End called before ParseCfg_Load");
        return;
    }
    if (cfg.loadState == CFG_STATE_ENDED) {
        FatalError("parsecfg: ParseCfg_End called twice");
        return;
    }
    // After End the state is ENDED, so Main fails until the next Load.
    std::free(cfg.text);
    cfg.text = nullptr;
    cfg.loadState = CFG_STATE_ENDED;
}

// Returns 0, 1 or 2 for none, loaded or ended, following the CFG_STATE constants.
int parseCfgLoadState() { return cfg.loadState; }
