#include "core/parser.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "core/fatal.h"

namespace {

// Set by the last ParseInt that found no number (process-wide, game thread).
bool notNumberFlag = false;
// Set by ParseHex on a character that is no hexadecimal digit, and by
// ParseFloat on a value beyond the double range.
bool conversionFailed = false;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isWordChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }
bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(const char* a, const char* b) {
    while (*a && lowerAscii(*a) == lowerAscii(*b)) {
        ++a;
        ++b;
    }
    return *a == '\0' && *b == '\0';
}

// The next character of the file: carriage returns are skipped, and the end
// of the data, 0x1A and 0xFF all read as 0, which ends the text's line.
int ParseGetChar(Parser* parser) {
    for (;;) {
        if (parser->bufferPosition >= parser->bufferFill) {
            std::uint32_t got = dosRead(parser->buffer, PARSE_BUFFER_SIZE, parser->file);
            if (got > static_cast<std::uint32_t>(PARSE_BUFFER_SIZE)) got = PARSE_BUFFER_SIZE;
            parser->bufferFill = static_cast<std::int32_t>(got);
            parser->bufferPosition = 0;
            if (got == 0) return 0;
        }
        int c = parser->buffer[parser->bufferPosition++];
        if (c == '\r') continue;
        if (c == 0x1A || c == 0xFF) return 0;
        return c;
    }
}

// The cursor as an index that is safe to read the line from.
int cursorIndex(const Parser* parser) {
    int cursor = parser->cursor;
    if (cursor < 0) return 0;
    if (cursor > PMAX_LINE_LENGTH) return PMAX_LINE_LENGTH;
    return cursor;
}

// Value of the hexadecimal digits of text: each character shifts the value
// left by four bits and adds its digit; any character that is not 0-9, a-f or
// A-F adds 0 and marks the conversion as failed.
std::uint32_t ParseHex(const char* text) {
    std::uint32_t value = 0;
    for (; *text; ++text) {
        char c = *text;
        std::uint32_t digit = 0;
        if (isDigit(c)) {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            conversionFailed = true;
        }
        value = (value << 4) + digit;
    }
    return value;
}

bool startsHex(const char* text) { return text[0] == '0' && (text[1] == 'x' || text[1] == 'X'); }

// Sign of the decimal exponent of the number that from_chars found out of
// range: true when it is too large, false when it is too small. The digits
// before the point and the exponent decide it.
bool decimalOverflows(const char* text) {
    long magnitude = 0;
    const char* p = text;
    while (*p == '0') ++p;
    if (isDigit(*p)) {
        while (isDigit(*p)) {
            ++magnitude;
            ++p;
        }
        if (*p == '.') ++p;
        while (isDigit(*p)) ++p;
    } else {
        if (*p == '.') ++p;
        while (*p == '0') {
            --magnitude;
            ++p;
        }
        while (isDigit(*p)) ++p;
    }
    long exponent = 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        while (isDigit(*p)) {
            if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        if (negative) exponent = -exponent;
    }
    return magnitude + exponent > 0;
}

// The standard text-to-double conversion of the token, independent of the
// process locale: leading white space, a sign, decimal digits with "." and an
// exponent, hexadecimal floating point after "0x", "inf" and "nan". Text
// without a number gives 0; a value beyond the double range gives an
// infinity and marks the conversion as failed.
double textToDouble(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\v' || *text == '\f' || *text == '\r') {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    const char* end = text + std::strlen(text);
    double value = 0.0;
    std::chars_format format = std::chars_format::general;
    if (startsHex(text)) {
        text += 2;
        format = std::chars_format::hex;
    }
    if (*text == '+' || *text == '-') return 0.0;  // a second sign is no number
    auto [stop, error] = std::from_chars(text, end, value, format);
    (void)stop;
    if (error == std::errc::result_out_of_range) {
        if (format == std::chars_format::hex || decimalOverflows(text)) {
            conversionFailed = true;
            value = std::numeric_limits<double>::infinity();
        } else {
            value = 0.0;
        }
    } else if (error != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

}  // namespace

void* ParseAlloc(long bytes) {
    void* block = bytes > 0 ? std::malloc(static_cast<std::size_t>(bytes)) : nullptr;
    if (!block) FatalError("ParseAlloc() - Unable to allocate %ld bytes of memory", bytes);
    return block;
}

Parser* ParseNew(DosHandle file) {
    auto* parser = static_cast<Parser*>(ParseAlloc(static_cast<long>(sizeof(Parser))));
    std::memset(parser, 0, sizeof(Parser));
    parser->file = file;
    parser->keywords = nullptr;
    parser->errorHandler = ParseNoError;
    return parser;
}

void ParseFree(Parser* parser) { std::free(parser); }

void ParseNoError(Parser*) {}

ParseErrorHandler ParseSetErrorHandler(Parser* parser, ParseErrorHandler handler) {
    ParseErrorHandler previous = parser->errorHandler;
    parser->errorHandler = handler ? handler : ParseNoError;
    return previous;
}

void ParseReadLine(Parser* parser) {
    for (;;) {
        parser->cursor = 0;
        int c;
        do {
            c = ParseGetChar(parser);
        } while (c == ' ' || c == '\t');
        int length = 0;
        while (c != 0 && c != '\n') {
            if (length == PMAX_LINE_LENGTH) {
                parser->line[length] = '\0';
                FatalError("Input line too long, increase PMAX_LINE_LENGTH - parser");
                return;
            }
            parser->line[length++] = static_cast<char>(c);
            c = ParseGetChar(parser);
        }
        parser->line[length] = '\0';
        parser->lineNumber = static_cast<std::int32_t>(static_cast<std::uint32_t>(parser->lineNumber) + 1u);
        if (parser->line[0] == ';') continue;         // comment line
        if (length == 0 && c == '\n') continue;       // blank line
        return;                                        // a line, or the end of the text
    }
}

void ParseNextToken(Parser* parser) {
    const char* line = parser->line;
    int i = cursorIndex(parser);
    int length = 0;
    auto store = [&](char c) {
        if (length < PMAX_TOKEN_LENGTH - 1) parser->token[length++] = c;
    };
    while (isSeparator(line[i])) ++i;
    if (line[i] == '"') {
        ++i;
        while (line[i]) {
            if (line[i] == '"') {
                if (line[i + 1] == '"') {
                    store('"');
                    i += 2;
                    continue;
                }
                ++i;  // the closing quote
                break;
            }
            store(line[i++]);
        }
    } else {
        while (line[i] && !isSeparator(line[i])) {
            if (line[i] == '"' && line[i + 1] == '"') {
                store('"');
                i += 2;
                continue;
            }
            store(line[i++]);
        }
    }
    parser->token[length] = '\0';
    if (parser->token[0] == ';') parser->token[0] = '\0';
    parser->cursor = static_cast<std::int16_t>(i);
}

void ParseNextWord(Parser* parser) {
    const char* line = parser->line;
    int i = cursorIndex(parser);
    int length = 0;
    while (line[i] == ' ' || line[i] == '\t') ++i;
    if (line[i] == '"') {
        ++i;
        while (length < PMAX_TOKEN_LENGTH && line[i] && line[i] != '"') parser->token[length++] = line[i++];
        if (line[i] == '"') ++i;
        // "" followed by something: that one character is the word.
        if (length == 0 && line[i]) parser->token[length++] = line[i++];
    } else {
        while (length < PMAX_TOKEN_LENGTH && isWordChar(line[i])) parser->token[length++] = line[i++];
        if (length == 0 && line[i]) parser->token[length++] = line[i++];
    }
    parser->token[length] = '\0';
    if (parser->token[0] == ';') parser->token[0] = '\0';
    parser->cursor = static_cast<std::int16_t>(i);
}

void ParsePeekWord(Parser* parser) {
    std::int16_t cursor = parser->cursor;
    ParseNextWord(parser);
    parser->cursor = cursor;
}

std::int32_t ParseInt(Parser* parser) {
    conversionFailed = false;
    notNumberFlag = false;
    ParseNextToken(parser);
    const char* token = parser->token;
    if (startsHex(token)) return static_cast<std::int32_t>(ParseHex(token + 2));
    if (isDigit(token[0]) || token[0] == '-') {
        bool negative = token[0] == '-';
        const char* p = negative ? token + 1 : token;
        std::uint32_t value = 0;
        while (isDigit(*p)) value = value * 10u + static_cast<std::uint32_t>(*p++ - '0');
        return static_cast<std::int32_t>(negative ? 0u - value : value);
    }
    notNumberFlag = true;
    return 0;
}

float ParseFloat(Parser* parser) {
    conversionFailed = false;
    ParseNextToken(parser);
    const char* token = parser->token;
    double value = startsHex(token) ? static_cast<double>(static_cast<std::int32_t>(ParseHex(token + 2)))
                                    : textToDouble(token);
    if (conversionFailed) parser->errorHandler(parser);
    constexpr double floatMax = std::numeric_limits<float>::max();
    if (value > floatMax) return std::numeric_limits<float>::infinity();
    if (value < -floatMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

int ParseNotNumber() { return notNumberFlag ? 1 : 0; }

int ParseDispatch(Parser* parser) {
    ParseKeyword* table = parser->keywords;
    if (!table) return 0;
    for (int i = 0; table[i].keyword; ++i) {
        if (!equalsIgnoringCase(parser->token, table[i].keyword)) continue;
        if (table[i].handler) table[i].handler(parser);
        if (i > 0) std::swap(table[i], table[i - 1]);
        return 1;
    }
    return 0;
}

int ParseNextKeyword(Parser* parser) {
    ParseNextToken(parser);
    return ParseDispatch(parser);
}

void ParseUntil(Parser* parser, const char* endWord) {
    for (;;) {
        ParseNextKeyword(parser);
        if (std::strcmp(parser->token, endWord) == 0) return;
        if (parser->token[0] == '\0') {
            ParseReadLine(parser);
            if (parser->line[0] == '\0') return;
        }
    }
}

bool ParseKeywordFile(DosHandle file, ParseKeyword* keywords, ParseErrorHandler onError, ParseUnknownHandler onUnknown) {
    ParserFile open{file, ParseNew(file)};
    open.parser->keywords = keywords;
    ParseSetErrorHandler(open.parser, onError);
    for (;;) {
        ParseReadLine(open.parser);
        if (open.parser->line[0] == '\0') return true;
        if (!ParseNextKeyword(open.parser) && onUnknown) {
            onUnknown(open.parser);
            return false;
        }
    }
}
