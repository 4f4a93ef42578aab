// Keyword parser: the small lexer that most text data files are read with.
// A reader opens its file through the data-file layer, makes a Parser on the
// handle, sets its keyword table, then reads line by line, taking tokens,
// words and numbers and letting the parser run the handler of each keyword.
#pragma once

#include <cstdint>

#include "core/dosfile.h"

// Longest line in characters; a longer one is fatal.
constexpr int PMAX_LINE_LENGTH = 1024;
// Size of the token buffer in characters without its terminator: words keep up
// to this many characters, tokens one fewer.
constexpr int PMAX_TOKEN_LENGTH = 80;
// Bytes of the file read at a time.
constexpr int PARSE_BUFFER_SIZE = 256;

struct Parser;

// Handler of a keyword; it reads the keyword's arguments from the parser.
using ParseHandler = void (*)(Parser* parser);
// Called by ParseFloat when a number cannot be converted.
using ParseErrorHandler = void (*)(Parser* parser);

// One entry of a keyword table; a null keyword ends the table. ParseDispatch
// moves a matched entry one place towards the front, so tables live in
// writable memory and must not hold two keywords that differ only in case.
struct ParseKeyword {
    const char* keyword;
    ParseHandler handler;
};

// The state of one file being read. Readers read line, token and lineNumber
// directly and set keywords themselves.
struct Parser {
    char line[PMAX_LINE_LENGTH + 1];       // current line, without CRs and the LF
    char token[PMAX_TOKEN_LENGTH + 1];     // current token or word
    std::uint8_t buffer[PARSE_BUFFER_SIZE];
    std::int32_t lineNumber;               // lines read so far, comments and blanks included
    std::int16_t cursor;                   // index into line of the next token
    std::int32_t bufferFill;               // bytes in buffer
    std::int32_t bufferPosition;           // next byte of buffer
    DosHandle file;                        // where the characters come from
    ParseKeyword* keywords;                // table ParseDispatch searches, or null
    ParseErrorHandler errorHandler;        // ParseNoError by default
};

// Allocates a block for a parser; failure is fatal
// "ParseAlloc() - Unable to allocate %ld bytes of memory".
void* ParseAlloc(long bytes);
// A parser reading from the open handle, at line 0 with no keyword table.
Parser* ParseNew(DosHandle file);
// Frees the parser; the file stays open for the reader to close.
void ParseFree(Parser* parser);

// An open file and its parser, both released on every way out of a reader,
// a fatal report unwinding through it (tests, fuzzing) included. Either may
// be unset: a null parser, a handle of -1.
struct ParserFile {
    DosHandle file;
    Parser* parser;
    ~ParserFile() {
        if (parser != nullptr) ParseFree(parser);
        if (file != -1) dosClose(file);
    }
};

// Reads the next line that is neither a comment (";" first) nor blank. At the
// end of the text the line is empty. A line of more than PMAX_LINE_LENGTH
// characters is fatal "Input line too long, increase PMAX_LINE_LENGTH - parser".
void ParseReadLine(Parser* parser);
// Next token of the line (empty at the end of the line or at a ";" comment).
// Separators are blank, tab and comma; a quoted token keeps its separators,
// and "" inside any token stands for one double quote. Tokens keep at most
// PMAX_TOKEN_LENGTH - 1 characters; the rest of a longer one is passed over.
void ParseNextToken(Parser* parser);
// Next word: a quoted text, a run of letters, digits and "_", or a single
// other character. ParsePeekWord leaves the cursor where it was.
void ParseNextWord(Parser* parser);
void ParsePeekWord(Parser* parser);
// Next token as an integer: "0x" hexadecimal, or decimal with an optional
// "-" up to the first non-digit; wraps at 32 bits. Anything else gives 0 and
// sets the flag ParseNotNumber returns.
std::int32_t ParseInt(Parser* parser);
// Next token as a number ("0x" hexadecimal, or decimal with fraction and
// exponent), in the same form whatever the process locale. A decimal number
// beyond the double range calls the error handler. Rounded to float.
float ParseFloat(Parser* parser);
// 1 when the last ParseInt found no number.
int ParseNotNumber();

// Runs the handler of the keyword table entry that equals the token, ignoring
// case, and moves that entry one place towards the front. 1 when one matched.
int ParseDispatch(Parser* parser);
// ParseNextToken, then ParseDispatch.
int ParseNextKeyword(Parser* parser);
// Dispatches tokens, reading further lines as needed, until a token equals the
// end word exactly or the text ends.
void ParseUntil(Parser* parser, const char* endWord);

// Reports a line whose first word is no keyword of the table (the parser
// holds the word and the line number).
using ParseUnknownHandler = void (*)(Parser* parser);

// Reads an open data file whole: the first keyword of every line dispatched
// through the table until the empty line at the end of the text, with the
// error handler installed (null: none). A line of another keyword is skipped,
// or, with onUnknown, reported there and the reading stops. true when the
// text was read to its end. The parser and the file are released on return,
// also when a fatal error unwinds through here.
bool ParseKeywordFile(DosHandle file, ParseKeyword* keywords, ParseErrorHandler onError,
                      ParseUnknownHandler onUnknown = nullptr);

// Installs the error handler (null installs ParseNoError); returns the previous one.
ParseErrorHandler ParseSetErrorHandler(Parser* parser, ParseErrorHandler handler);
// The default error handler: does nothing.
void ParseNoError(Parser* parser);
