// Variable-table configuration reader: reads a whole option file of
// "name = value" lines against a table of variables that the caller supplies,
// storing each value and running each variable's callback. "GAME.CFG" is read
// this way. One file at a time: ParseCfg_Load, ParseCfg_Main (any number of
// times, with any tables), ParseCfg_End.
#pragma once

#include <cstdint>

// Parameter types of a variable.
constexpr std::uint8_t CFG_TYPE_NONE = 0;        // no value; anything after the name is ignored
constexpr std::uint8_t CFG_TYPE_ENUM = 1;        // a word looked up in the enum table
constexpr std::uint8_t CFG_TYPE_ROUTINE = 2;     // the rest of the line looked up in the routine table
constexpr std::uint8_t CFG_TYPE_INT = 3;         // decimal, or hexadecimal after "0x"
constexpr std::uint8_t CFG_TYPE_HEX = 4;         // hexadecimal, with or without "0x"
constexpr std::uint8_t CFG_TYPE_STRING = 5;      // the rest of the line up to a ";"
constexpr std::uint8_t CFG_TYPE_WORD = 6;        // the characters up to the first blank
constexpr std::uint8_t CFG_TYPE_LANGSTRING = 7;  // an optional language word, then a string

// A line has at most this many characters; longer lines are reported.
constexpr int CFG_LINE_LIMIT = 132;
// Longest string value, in characters without the terminator.
constexpr int CFG_STRING_MAX = 128;
// Longest enum word and routine text looked up, in characters.
constexpr int CFG_LOOKUP_MAX = 35;

// Languages of language-string lines ("English", "German", "French",
// "Spanish", "Italian", "USA").
constexpr int CFG_LANGUAGE_ENGLISH = 0;
constexpr int CFG_LANGUAGE_GERMAN = 1;
constexpr int CFG_LANGUAGE_FRENCH = 2;
constexpr int CFG_LANGUAGE_SPANISH = 3;
constexpr int CFG_LANGUAGE_ITALIAN = 4;
constexpr int CFG_LANGUAGE_USA = 5;

// One pair of an enum or routine table; a pair with an empty (or null) name
// ends the table. Names match ignoring case.
struct ParseCfgTableEntry {
    const char* name;
    std::int32_t value;
};

struct ParseCfgVariable;
using ParseCfgCallback = void (*)(ParseCfgVariable* variable);

// One entry of a caller's variable table; an entry whose name is empty (or
// null) ends the table.
struct ParseCfgVariable {
    const char* name;
    std::uint8_t type;                 // CFG_TYPE_*
    void* destination;                 // filled by the reader, or null
    std::uint8_t size;                 // numeric width in bytes (1, 2, 4; others store nothing),
                                       // or the longest string (at most CFG_STRING_MAX)
    const ParseCfgTableEntry* table;   // enum table (type 1) or routine table (type 2)
    ParseCfgCallback callback;         // runs after the line is accepted, or null
};

// Results of the accepted line, for callbacks.
extern std::int32_t ParseCfgValue;                   // numeric and enum values
extern std::uint32_t ParseCfgRoutine;                // routine value (type 2)
extern char ParseCfgString[CFG_STRING_MAX + 1];      // string values (types 5-7)
extern std::uint16_t ParseCfgStringLength;           // its length
extern char ParseCfgName[CFG_LINE_LIMIT];            // the variable name as written on the line

// Loads the whole file through the data-file layer. 0 loaded, 1 not found or
// empty (or unreadable), 2 no memory. Fatal when a file is already loaded.
int ParseCfg_Load(const char* fileName, int language);
// Reads every line of the loaded text against the table. With report set a
// bad line is fatal "CFG file `%s` line %hd: %s"; without it the line is
// skipped. Misuses of the table are fatal either way. 1 when every line was
// accepted, else 0. Lines end with CR LF, CR or LF.
int ParseCfg_Main(ParseCfgVariable* table, int report);
// Frees the loaded text.
void ParseCfg_End();

// Load state: 0 nothing loaded yet, 1 loaded, 2 ended (tests and clean-up).
int parseCfgLoadState();
