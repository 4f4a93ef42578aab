// The HUD script compiler: one pass over the script's lines. Each line's
// first keyword is compiled; a drawing statement reads its fixed operands,
// then dispatches the rest of its line through the keyword table (attribute
// keywords set pending values), checks, scales, builds its record aside and
// emits it. Pending values survive from statement to statement and from
// script to script.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "cockpit/hud.h"
#include "core/bytes.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "core/parser.h"

namespace {

// Ordered as HudToken, so the index findKeyword returns is the token number; the seven comparison
// operators come just before "\\", which matches HUDTOK_CONTINUE.
constexpr const char* KEYWORDS[HUD_KEYWORDS] = {
    "BUFFER", "DEFINE",  "INT",    "FLOAT",    "TEXT",    "IF",     "ELSE",   "ENDIF",  "PROC",    "DEFPROC",
    "ENDPROC", "END",    "HUD",    "METER",    "DIAL",    "FLASH",  "CIRCLE", "MOVETO", "MOVEBY",  "DRAW",
    "DRAWTO", "DRAWBY",  "BOX",    "FONT",     "DOTCLOCK", "HAND",  "DCLOCK", "ACLOCK", "HEADING", "VBAR",
    "HBAR",   "PRINT",   "UNCLIP", "SETCLIP",  "CALL",    "SETCOLOUR", "SETVAR", "AT",  "ALIGN",   "SHOW",
    "FMT",    "PREFIX",  "SUFFIX", "WIDTH",    "HEIGHT",  "RADIUS", "PATTERN", "ROUND", "COUNT",  "MOD",
    "START",  "STOP",    "USING",  "IRAD",     "MAX",     "MIN",    "SCALE",  "=",      "<",       ">",
    "<=",     ">=",      "<>",     "!=",       "\\",
};

// A value that may be a variable: its index (-1 none), the real and its
// truncation.
struct Operand {
    std::int32_t var;
    // A variable operand leaves real and integer at 0.
    double real;
    std::int32_t integer;
};

// Attribute keywords write these and the next drawing statement copies them into its record. A
// statement resets only the fields it uses first; every other field keeps what the last statement
// or script left, so BOX, which does not reset y, takes the previous y unless AT is given.
struct Pending {
    std::int32_t x, y, width, height, pattern, count, irad, align, show, round, mod;
    Operand start, stop;
    std::int32_t maxVar, minVar;
    double maxReal, minReal;
    std::int32_t usingRef;
    std::int32_t op;
    char fmt[HUD_FMT_CHARS + 1], prefix[HUD_FMT_CHARS + 1], suffix[HUD_FMT_CHARS + 1];
    char text[HUD_TEXT_CHARS + 1];
};

// No SHOW variable, constant START and STOP of 0, MAX and MIN as constants, no USING procedure,
// empty texts; every other number 0.
const Pending INITIAL_PENDING = {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, {-1, 0.0, 0}, {-1, 0.0, 0}, -1, -1, 0.0, 0.0,
                                 0, 0, "", "", "", ""};
// ResetHudCompiler leaves this alone, so values carry from one script into the next; only
// ResetHudPendingValues restores INITIAL_PENDING.
Pending pending = INITIAL_PENDING;

// The tables names are resolved against, set by ResetHudCompiler; a null variable table makes
// every variable name unknown.
HudVariable* boundVariables = nullptr;
HudDisplayFunction* boundDisplays = nullptr;
Parser* parser = nullptr;
// The token stream from the BUFFER statement; null until then, and no Record can be built while it
// is null.
std::uint8_t* buffer = nullptr;
std::int32_t bufferSize = 0;
// Offset of the next record; after each emit it is also the end of the stream.
std::int32_t writePos = 0;
// Bytes left in the buffer; emit lowers it by each record's length.
std::int32_t freeCount = 0;
// A plain buffer offset, not offset + 1: just after the last ENDPROC, 0 when the script has no
// procedure.
std::int32_t mainEntry = 0;
// DEFINE names and procedures kept in source order; the tails let new nodes be appended without
// walking the list.
HudDefine* defines = nullptr;
HudDefine* definesTail = nullptr;
HudProc* procs = nullptr;
HudProc* procsTail = nullptr;
// Factor scalePending applies to positions and sizes; SCALE sets it and ResetHudCompiler restores
// 1.0.
double scale = 1.0;
// An IF or ELSE whose jump field still waits for its target, with its line for the "Missing ENDIF"
// error.
struct IfEntry {
    std::int32_t offset;  // of the open IF or ELSE record
    std::int16_t line;
};
IfEntry ifStack[HUD_IF_STACK];
int ifDepth = 0;
// Set between DEFPROC and ENDPROC; a second DEFPROC meanwhile is fatal.
bool inDefProc = false;
// Set by END; CompileHud reads no line after it.
bool endFlag = false;
// -1 at the start of a line, else the token of the statement being compiled.
int lineState = -1;

// The parser's line number cut to 16 bits to match the "%hd" in every message.
std::int16_t lineNo() { return static_cast<std::int16_t>(parser->lineNumber); }

[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Messages longer than 511 characters are cut; callers rely on the noreturn, so nothing after a
// failed check ever runs.
void fail(const char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    FatalError("%s", message);
    std::abort();  // a reporter that returns leaves nothing sound to go on with
}

// Case-insensitive search up to the table's null name; the first match wins, -1 when absent.
int findVariable(const char* name) {
    if (boundVariables == nullptr) return -1;
    for (int i = 0; boundVariables[i].name != nullptr; ++i)
        if (strcasecmp(boundVariables[i].name, name) == 0) return i;
    return -1;
}
// The list is in source order and the first match wins, so a name given in two DEFINEs keeps its
// first value.
const HudDefine* findDefine(const char* name) {
    for (const HudDefine* d = defines; d != nullptr; d = d->next)
        if (strcasecmp(d->name, name) == 0) return d;
    return nullptr;
}
// DEFPROC refuses a repeated name, and only procedures defined above are found, so PROC and USING
// cannot name one defined later.
const HudProc* findProc(const char* name) {
    for (const HudProc* p = procs; p != nullptr; p = p->next)
        if (strcasecmp(p->name, name) == 0) return p;
    return nullptr;
}
// Case-insensitive, so "box" and "BOX" both give HUDTOK_BOX; -1 for anything not in the table.
int findKeyword(const char* token) {
    for (int i = 0; i < HUD_KEYWORDS; ++i)
        if (strcasecmp(KEYWORDS[i], token) == 0) return i;
    return -1;
}

// Sign and decimal digits, up to the first other character; false when no
// digit or beyond 32 bits.
bool readInteger(const char* text, std::int32_t& out) {
    while (*text == ' ' || *text == '\t') ++text;
    // Leading blanks are skipped and trailing characters ignored, so "12abc" reads 12.
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    if (*text < '0' || *text > '9') return false;
    std::int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Stops a long digit run before the 64-bit sum can overflow; 0x80000000 itself still
        // passes so that "-2147483648" can be read.
        if (value > 0x80000000LL) return false;
    }
    if (negative) value = -value;
    // The sign is applied first: "-2147483648" becomes INT32_MIN and fits, "2147483648" stays
    // above INT32_MAX and is refused.
    if (value > INT32_MAX || value < INT32_MIN) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// A decimal real, whatever the locale; false when none can be read or it is
// not finite.
bool readReal(const char* text, double& out) {
    // std::from_chars takes no leading '+', so it is skipped here; leading blanks are not skipped,
    // and trailing text is ignored ("1.5x" reads 1.5).
    const char* begin = text;
    if (*begin == '+') ++begin;
    double value = 0;
    auto [end, ec] = std::from_chars(begin, begin + std::strlen(begin), value, std::chars_format::general);
    // from_chars accepts "inf" and "nan"; isfinite turns them away.
    if (ec != std::errc() || end == begin || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Toward zero through hudTruncate: with SCALE 1.5, 7 becomes 10 and -7 becomes -10.
std::int32_t scaled(std::int32_t value) { return hudTruncate(value * scale); }

void nextToken() { ParseNextToken(parser); }

// ---- record building ------------------------------------------------------------------

struct Record {
    // A record is built whole here and written to the buffer only by emit, so the buffer only ever
    // holds whole records.
    std::vector<std::uint8_t> bytes;
    // The length is 64-bit so a huge COUNT cannot wrap before the check; a record must be strictly
    // shorter than the free space, so the buffer never fills to its last byte.
    Record(int token, std::int64_t length) {
        // Checked before a byte is built or written.
        if (buffer == nullptr || length >= freeCount)
            fail("Program buffer overflow at line %hd, increase buffer size", lineNo());
        // Zero-filled: fields left unwritten, such as IF's jump until ELSE or ENDIF patches it or
        // an empty text's reference, read as 0.
        bytes.assign(static_cast<std::size_t>(length), 0);
        bytes[0] = static_cast<std::uint8_t>(token);
        writeLe16(&bytes[1], static_cast<std::uint16_t>(length));
    }
    // Keeps the low 16 bits: 70000 is stored as 4464 and -1 as 0xFFFF.
    void s16(int at, std::int32_t v) { writeLe16(&bytes[at], static_cast<std::uint16_t>(v)); }
    void s32(int at, std::int32_t v) { writeLe32(&bytes[at], static_cast<std::uint32_t>(v)); }
    // The double's IEEE bits, low 32 bits first, 8 bytes in all.
    void real(int at, double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        writeLe32(&bytes[at], static_cast<std::uint32_t>(bits));
        writeLe32(&bytes[at + 4], static_cast<std::uint32_t>(bits >> 32));
    }
};

// Writes a finished record at the write position; returns its offset.
std::int32_t emit(Record& record) {
    // No bounds check here: the constructor checked the length against freeCount, and records
    // never grow after construction.
    const std::int32_t at = writePos;
    std::memcpy(buffer + writePos, record.bytes.data(), record.bytes.size());
    writePos += static_cast<std::int32_t>(record.bytes.size());
    freeCount -= static_cast<std::int32_t>(record.bytes.size());
    return at;
}

// Texts appended after a record's fixed part: lays them out and returns the
// extra length; refs receive offsets within the record (0: empty).
std::int64_t textsLength(const char* const* texts, int n) {
    // Each non-empty text takes its characters and a terminator, an empty one nothing: PREFIX "ALT
    // " with empty FMT and SUFFIX gives 5.
    std::int64_t extra = 0;
    for (int i = 0; i < n; ++i)
        if (texts[i][0] != '\0') extra += static_cast<std::int64_t>(std::strlen(texts[i])) + 1;
    return extra;
}
// Copies the non-empty texts after the fixed part and writes each reference
// (buffer offset + 1 of the text) at its field.
void placeTexts(Record& record, int fixed, const char* const* texts, const int* fields, int n) {
    // References come from the current writePos, so they hold only if this record is the next one
    // emitted; nothing may be emitted between placeTexts and emit. An empty text keeps reference 0
    // from the zero fill.
    int at = fixed;
    for (int i = 0; i < n; ++i) {
        if (texts[i][0] == '\0') continue;
        const std::size_t len = std::strlen(texts[i]) + 1;
        std::memcpy(&record.bytes[at], texts[i], len);
        record.s32(fields[i], writePos + at + 1);
        at += static_cast<int>(len);
    }
}

// ---- statement plumbing -------------------------------------------------------------------

void compileStatement();

// Indexed by token; every token passed to beginStatement has a message here, the others (and all
// after SETCLIP) are null.
const char* const INVALID_POSITION[HUD_KEYWORDS] = {
    nullptr, nullptr, nullptr, nullptr, nullptr,
    "Invalid IF statement line %hd", "Invalid ELSE statement line %hd", "Invalid ENDIF statement line %hd",
    nullptr, nullptr, nullptr, "Invalid END statement line %hd", "Invalid HUD statement line %hd",
    "Invalid METER statement line %hd", nullptr, "Invalid FLASH statement line %hd",
    "Invalid CIRCLE statement line %hd", "Invalid MOVETO statement line %hd", "Invalid MOVEBY statement line %hd",
    "Invalid DRAW statement line %hd", "Invalid DRAWTO statement line %hd", "Invalid DRAWBY statement line %hd",
    "Invalid BOX statement line %hd", nullptr, "Invalid DOTCLOCK statement line %hd",
    "Invalid HAND statement line %hd", "Invalid DCLOCK statement line %hd", nullptr,
    "Invalid HEADING statement line %hd", "Invalid VBar statement line %hd", "Invalid HBar statement line %hd",
    "Invalid Print statement line %hd", "Invalid Unclip statement line %hd", "Invalid SetClip statement line %hd",
};

// A statement keyword is accepted only at the start of a line.
void beginStatement(int token) {
    // lineState is -1 only before a line's first keyword, so a second statement keyword on one
    // line fails: "BOX WIDTH 5 CIRCLE" ends in "Invalid CIRCLE statement".
    if (lineState != -1) fail(INVALID_POSITION[token], lineNo());
    lineState = token;
}

// Statements among attributes (CALL, PROC, FONT, ...) nest; deeper than this
// is refused rather than risking the stack on a hostile script.
constexpr int MAX_NESTED_STATEMENTS = 64;
// Depth of readAttributes calls, reset by CompileHud for each script.
int nestedStatements = 0;

// The rest of the line, each token dispatched; a "\" goes on with the next
// line's tokens.
void readAttributes() {
    // Each token goes through compileStatement, so statements allowed among attributes (CALL,
    // PROC, FONT, SETVAR) emit their records before the enclosing statement emits its own.
    // lineState survives a "\" continuation, so statement keywords on the next line still fail.
    if (++nestedStatements > MAX_NESTED_STATEMENTS) fail("Too many nested statements at line %hd", lineNo());
    for (;;) {
        nextToken();
        if (parser->token[0] == '\0') break;
        if (std::strcmp(parser->token, "\\") == 0) {
            ParseReadLine(parser);
            continue;
        }
        compileStatement();
    }
    --nestedStatements;
}

// x is skipped while it holds HUD_NO_X so the "no AT" marker survives; COUNT, PATTERN, ROUND and
// MOD are never scaled.
void scalePending() {
    if (pending.x != HUD_NO_X) pending.x = scaled(pending.x);
    pending.y = scaled(pending.y);
    pending.width = scaled(pending.width);
    pending.height = scaled(pending.height);
    pending.irad = scaled(pending.irad);
}

// The message takes the token and the line, and serves every readInteger failure.
std::int32_t intOperand(const char* message) {
    nextToken();
    std::int32_t value = 0;
    if (!readInteger(parser->token, value)) fail(message, parser->token, lineNo());
    return value;
}

// A variable, a DEFINE name or a real.
bool valueOperand(const char* token, Operand& out) {
    // Variables are tried before DEFINE names, so a DEFINE spelt like a variable is never reached
    // here. A DEFINE gives its low 16 bits, signed: 40000 becomes -25536.
    const int var = findVariable(token);
    if (var >= 0) {
        out = {var, 0.0, 0};
        return true;
    }
    if (const HudDefine* d = findDefine(token)) {
        out = {-1, static_cast<double>(static_cast<std::int16_t>(d->value)), 0};
        return true;
    }
    double real = 0;
    if (!readReal(token, real)) return false;
    out = {-1, real, hudTruncate(real)};
    return true;
}

// An empty token gives the none message; at most HUD_FMT_CHARS characters, which fit the 51-byte
// fields.
void textOperand(char* out, const char* tooLong, const char* none) {
    nextToken();
    if (parser->token[0] == '\0') fail(none, lineNo());
    if (std::strlen(parser->token) > HUD_FMT_CHARS) fail(tooLong, lineNo());
    std::strcpy(out, parser->token);
}

// Reads START or STOP; a variable is refused inside DOTCLOCK and ignored
// inside HAND.
void angleOperand(Operand& out, const char* word) {
    // Angles count 65536 to the turn, as kwDial's default STOP and its 16-bit mask show; inside
    // HAND a variable leaves the operand as kwDial set it.
    nextToken();
    const int var = findVariable(parser->token);
    if (var >= 0) {
        if (lineState == HUDTOK_DOTCLOCK) fail("Parameter must be constant in %s statement line %hd", word, lineNo());
        if (lineState == HUDTOK_HAND) return;
        out = {var, 0.0, 0};
        return;
    }
    double real = 0;
    if (!readReal(parser->token, real)) fail("Invalid  operand %s in %s statement line %hd", parser->token, word, lineNo());
    out = {-1, real, hudTruncate(real)};
}

// A variable sets var and leaves real as it was; a constant clears var and is truncated toward
// zero, so MAX 99.9 gives 99.
void limitOperand(std::int32_t& var, double& real, const char* word) {
    nextToken();
    const int index = findVariable(parser->token);
    if (index >= 0) {
        var = index;
        return;
    }
    double value = 0;
    if (!readReal(parser->token, value)) fail("Invalid  operand %s in %s statement line %hd", parser->token, word, lineNo());
    var = -1;
    real = std::trunc(value);
}

// FMT of METER: flags, then at most two digits of width and of precision.
bool validMeterFormat(const char* fmt) {
    // Flags, width and precision only, no conversion letter: "-05.2" and "" pass, "123" (three
    // width digits) and "5.1f" fail.
    const char* p = fmt;
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
    int digits = 0;
    while (*p >= '0' && *p <= '9' && digits < 3) ++p, ++digits;
    if (digits > 2) return false;
    if (*p == '.') {
        ++p;
        digits = 0;
        while (*p >= '0' && *p <= '9' && digits < 3) ++p, ++digits;
        if (digits > 2) return false;
    }
    return *p == '\0';
}

// ---- keyword handlers ---------------------------------------------------------------------

void kwBuffer() {
    // BUFFER must come before any statement that emits a record; DEFINE and the declarations may
    // precede it.
    nextToken();
    std::int32_t size = 0;
    if (!readInteger(parser->token, size) || size < HUD_BUFFER_MIN || size > HUD_BUFFER_MAX)
        fail("Invalid Buffer size %s, line %hd", parser->token, lineNo());
    // A second buffer would leave references into the first one behind.
    if (buffer != nullptr) fail("Second BUFFER statement at line %hd", lineNo());
    buffer = static_cast<std::uint8_t*>(emmGetAdr(emmAlloc(static_cast<std::size_t>(size))));
    bufferSize = size;
    writePos = 0;
    freeCount = size;
}

// The name goes right after the node in the same block, which the caller sized as node, name and
// terminator.
char* copyName(void* block, std::size_t nodeBytes, const char* name) {
    char* copy = static_cast<char*>(block) + nodeBytes;
    std::strcpy(copy, name);
    return copy;
}

// A number token sets the value for the names after it, each later name one more: "DEFINE A B 10 C
// D" gives A 0, B 1, C 10, D 11. The count starts at 0 in every DEFINE statement.
void kwDefine() {
    std::int32_t counter = 0;
    for (;;) {
        nextToken();
        if (parser->token[0] == '\0') return;
        if (parser->token[0] >= '0' && parser->token[0] <= '9') {
            // A digit-led token that cannot be read leaves the count unchanged.
            readInteger(parser->token, counter);
            continue;
        }
        const std::size_t bytes = sizeof(HudDefine) + std::strlen(parser->token) + 1;
        void* block = emmGetAdr(emmAlloc(bytes));
        auto* node = static_cast<HudDefine*>(block);
        node->name = copyName(block, sizeof(HudDefine), parser->token);
        node->value = counter;
        // Incremented as unsigned, so passing INT32_MAX wraps instead of overflowing.
        counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
        if (definesTail != nullptr)
            definesTail->next = node;
        else
            defines = node;
        definesTail = node;
    }
}

// Checks only that one name exists in the bound table with this type; it emits nothing.
void kwDeclare(int type, const char* should) {
    nextToken();
    const int var = findVariable(parser->token);
    if (var < 0) fail("Unknown variable %s in declaration list, line %hd", parser->token, lineNo());
    if (boundVariables[var].type != type)
        fail("Incorrect variable type in declaration list, line %hd. Should be %s", lineNo(), should);
}

// A 29-byte record: jump reference at 3 (patched later), the two variables at 7 and 9, the two
// reals at 11 and 19, the comparison code at 27.
void kwIf() {
    beginStatement(HUDTOK_IF);
    Operand left{}, right{};
    nextToken();
    if (!valueOperand(parser->token, left)) fail("Invalid left operand %s in IF statement line %hd", parser->token, lineNo());
    nextToken();
    const int op = findKeyword(parser->token);
    // Codes by operator: "=" 0, "<" 2, ">" 3, "<=" 4, ">=" 5; "<>" and "!=" both 1.
    static constexpr int CODES[7] = {0, 2, 3, 4, 5, 1, 1};
    if (op < HUDTOK_EQ || op > HUDTOK_NE2) fail("Invalid operator %s in IF statement line %hd", parser->token, lineNo());
    pending.op = CODES[op - HUDTOK_EQ];
    nextToken();
    if (!valueOperand(parser->token, right))
        fail("Invalid right operand %s in IF statement line %hd", parser->token, lineNo());
    // Checked before the push, so ifStack is never written past its end.
    if (ifDepth >= HUD_IF_STACK) fail("Too many nested IF statements at line %hd", lineNo());
    scalePending();
    Record r(HUDTOK_IF, 29);
    r.s16(7, left.var);
    r.s16(9, right.var);
    r.real(11, left.real);
    r.real(19, right.real);
    r.s16(27, pending.op);
    ifStack[ifDepth++] = {emit(r), lineNo()};
}

// The IF's jump is patched to the record after this ELSE, so a false condition runs the else
// branch; the ELSE then takes the IF's place so ENDIF patches the ELSE's jump past that branch. IF
// at 10, then-branch up to 52, ELSE at 52: writePos becomes 59 and the IF gets 60.
void kwElse() {
    beginStatement(HUDTOK_ELSE);
    if (ifDepth == 0) fail("ELSE without IF at line %hd", lineNo());
    Record r(HUDTOK_ELSE, 7);
    const std::int32_t at = emit(r);
    writeLe32(buffer + ifStack[ifDepth - 1].offset + 3, static_cast<std::uint32_t>(writePos + 1));
    ifStack[ifDepth - 1] = {at, lineNo()};
}

// Points the open IF or ELSE at whatever record comes next; ENDIF emits nothing itself.
void kwEndif() {
    beginStatement(HUDTOK_ENDIF);
    if (ifDepth == 0) fail("ENDIF without IF at line %hd", lineNo());
    --ifDepth;
    writeLe32(buffer + ifStack[ifDepth].offset + 3, static_cast<std::uint32_t>(writePos + 1));
}

// Only a procedure defined above can be called; the record holds its body's reference.
void kwProc() {
    nextToken();
    const HudProc* proc = findProc(parser->token);
    if (proc == nullptr) fail("Unknown procedure %s called, in line %hd", parser->token, lineNo());
    Record r(HUDTOK_PROC, 7);
    r.s32(3, proc->entry);
    emit(r);
}

// Definitions do not nest, and the entry is the reference (offset + 1) of the first body record.
void kwDefProc() {
    nextToken();
    if (parser->token[0] == '\0') fail("DefProc with no name at line %hd", lineNo());
    if (inDefProc) fail("Missing ENDPROC at line %hd", lineNo());
    if (findProc(parser->token) != nullptr) fail("Redefinition of PROC %s at line %hd", parser->token, lineNo());
    const std::size_t bytes = sizeof(HudProc) + std::strlen(parser->token) + 1;
    void* block = emmGetAdr(emmAlloc(bytes));
    auto* node = static_cast<HudProc*>(block);
    node->name = copyName(block, sizeof(HudProc), parser->token);
    node->entry = writePos + 1;
    if (procsTail != nullptr)
        procsTail->next = node;
    else
        procs = node;
    procsTail = node;
    inDefProc = true;
}

void kwEndProc() {
    if (!inDefProc) fail("ENDPROC with no matching DEFPROC at line %hd", lineNo());
    Record r(HUDTOK_ENDPROC, 3);
    emit(r);
    // The main part starts after the last procedure; anything placed before or between the
    // procedures lies before mainEntry.
    mainEntry = writePos;
    inDefProc = false;
}

// Ends the script. END emits a record itself, so a script without BUFFER fails here at the latest.
void kwEnd() {
    beginStatement(HUDTOK_END);
    Record r(HUDTOK_END, 3);
    emit(r);
    endFlag = true;
}

// HUD, SETCLIP and UNCLIP share a 13-byte record (x 3, y 5, width 7, height 9); UNCLIP reads no
// attributes and emits only the 3-byte header. Only HUD defaults its position to 160, 100.
void kwHud(int token) {
    beginStatement(token);
    pending.x = 0;
    pending.y = 0;
    pending.width = 100;
    pending.height = 100;
    if (token == HUDTOK_HUD) pending.x = 160, pending.y = 100;
    if (token != HUDTOK_UNCLIP) readAttributes();
    scalePending();
    Record r(token, token == HUDTOK_UNCLIP ? 3 : 13);
    if (token != HUDTOK_UNCLIP) {
        r.s16(3, pending.x);
        r.s16(5, pending.y);
        r.s16(7, pending.width);
        r.s16(9, pending.height);
    }
    emit(r);
}

// Needs SHOW. Layout: rectangle 3-9, ALIGN 11, SHOW 13, ROUND 15, MOD 19, references to FMT,
// PREFIX and SUFFIX at 23, 27 and 31, then the non-empty texts from 35.
void kwMeter() {
    beginStatement(HUDTOK_METER);
    pending.x = pending.y = 0;
    pending.width = pending.height = 100;
    pending.align = 1;
    pending.show = -1;
    pending.round = pending.mod = 0;
    pending.fmt[0] = pending.prefix[0] = pending.suffix[0] = '\0';
    readAttributes();
    if (pending.show < 0) fail("No variable specified for METER command at line %hd", lineNo());
    if (!validMeterFormat(pending.fmt)) fail("Invalid FMT string %s in line %hd", pending.fmt, lineNo());
    scalePending();
    const char* texts[3] = {pending.fmt, pending.prefix, pending.suffix};
    Record r(HUDTOK_METER, 35 + textsLength(texts, 3));
    r.s16(3, pending.x);
    r.s16(5, pending.y);
    r.s16(7, pending.width);
    r.s16(9, pending.height);
    r.s16(11, pending.align);
    r.s16(13, pending.show);
    r.s32(15, pending.round);
    r.s32(19, pending.mod);
    static constexpr int FIELDS[3] = {23, 27, 31};
    placeTexts(r, 35, texts, FIELDS, 3);
    emit(r);
}

// FMT picks a code (HMS 0, HM 1, MS 2, H 3, M 4, S 5, any case); anything else, empty included,
// gives 0. PREFIX and SUFFIX references at 16 and 20, texts from 24.
void kwDClock() {
    beginStatement(HUDTOK_DCLOCK);
    pending.x = pending.y = 0;
    pending.width = pending.height = 100;
    pending.align = 1;
    pending.show = -1;
    pending.fmt[0] = pending.prefix[0] = pending.suffix[0] = '\0';
    readAttributes();
    if (pending.show < 0) fail("No variable specified for DCLOCK command at line %hd", lineNo());
    static constexpr const char* CODES[6] = {"HMS", "HM", "MS", "H", "M", "S"};
    int code = 0;
    for (int i = 0; i < 6; ++i)
        if (strcasecmp(pending.fmt, CODES[i]) == 0) code = i;
    scalePending();
    const char* texts[2] = {pending.prefix, pending.suffix};
    Record r(HUDTOK_DCLOCK, 24 + textsLength(texts, 2));
    r.s16(3, pending.x);
    r.s16(5, pending.y);
    r.s16(7, pending.width);
    r.s16(9, pending.height);
    r.s16(11, pending.align);
    r.s16(13, pending.show);
    r.bytes[15] = static_cast<std::uint8_t>(code);
    static constexpr int FIELDS[2] = {16, 20};
    placeTexts(r, 24, texts, FIELDS, 2);
    emit(r);
}

// FLASH and PRINT: a text (or for PRINT a TEXT variable), AT and ALIGN.
void kwText(int token) {
    // The first operand is the text; for PRINT a TEXT variable of that name is also stored at 13,
    // and any other variable type is fatal. FLASH has 13 fixed bytes, PRINT 15; both keep the
    // text's reference at 9.
    beginStatement(token);
    const bool flash = token == HUDTOK_FLASH;
    const char* kind = flash ? "Flash" : "Print";
    nextToken();
    if (parser->token[0] == '\0') fail("No text specified in %s command at line %hd", kind, lineNo());
    if (std::strlen(parser->token) > HUD_TEXT_CHARS) fail("Text too long in %s command at line %hd", kind, lineNo());
    std::int32_t var = -1;
    if (!flash) {
        const int index = findVariable(parser->token);
        if (index >= 0) {
            if (boundVariables[index].type != HUDVAR_TEXT)
                fail("Incorrect variable type in PRINT statement, line %hd. \"%s\" Should be a STRING", lineNo(),
                     parser->token);
            var = index;
        }
    }
    std::strcpy(pending.text, parser->token);
    pending.x = flash ? 0 : HUD_NO_X;
    pending.y = 0;
    pending.align = 1;
    readAttributes();
    scalePending();
    const std::int64_t textBytes = static_cast<std::int64_t>(std::strlen(pending.text)) + 1;
    const int fixed = flash ? 13 : 15;
    Record r(token, fixed + textBytes);
    r.s16(3, pending.x);
    r.s16(5, pending.y);
    r.s16(7, pending.align);
    if (!flash) r.s16(13, var);
    std::memcpy(&r.bytes[fixed], pending.text, static_cast<std::size_t>(textBytes));
    r.s32(9, writePos + fixed + 1);
    emit(r);
}

// Points are offsets from the centre, precomputed here: point i lies at angle i x 65536 / COUNT,
// so COUNT 20 gives 0, 3276, 6553, ... The reference at 11 leads to the table at 15, four bytes a
// point.
void kwCircle() {
    beginStatement(HUDTOK_CIRCLE);
    pending.x = HUD_NO_X;
    pending.y = 0;
    pending.width = pending.height = 100;
    pending.count = 20;
    pending.pattern = 0;
    readAttributes();
    scalePending();
    // A large COUNT is refused by the buffer check on the 64-bit length before the table loop
    // runs.
    Record r(HUDTOK_CIRCLE, 15 + 4 * static_cast<std::int64_t>(pending.count));
    r.s16(3, pending.x);
    r.s16(5, pending.y);
    r.s16(7, pending.pattern);
    r.s16(9, pending.count);
    r.s32(11, writePos + 15 + 1);
    // Uses the width and height already scaled.
    for (std::int32_t i = 0; i < pending.count; ++i) {
        const Angle a = static_cast<Angle>(static_cast<std::int64_t>(i) * 65536 / pending.count);
        r.s16(15 + 4 * i, static_cast<std::int32_t>(static_cast<std::int64_t>(pending.width) * sineOf(a) / 32768));
        r.s16(17 + 4 * i, static_cast<std::int32_t>(static_cast<std::int64_t>(pending.height) * cosineOf(a) / 32768));
    }
    emit(r);
}

// MOVETO, MOVEBY, DRAW, DRAWTO, DRAWBY.
void kwLine(int token) {
    // Coordinates are required operands; MOVETO and MOVEBY read no attributes, so nothing after
    // their operands is compiled, and only the drawing forms store PATTERN at 11.
    beginStatement(token);
    pending.x = intOperand("Invalid x coord %s, line %hd");
    pending.y = intOperand("Invalid y coord %s, line %hd");
    if (token == HUDTOK_DRAW) {
        pending.width = intOperand("Invalid width %s, line %hd");
        pending.height = intOperand("Invalid height %s, line %hd");
    }
    if (token != HUDTOK_MOVETO && token != HUDTOK_MOVEBY) {
        pending.pattern = 0;
        readAttributes();
    }
    scalePending();
    Record r(token, 13);
    r.s16(3, pending.x);
    r.s16(5, pending.y);
    if (token == HUDTOK_DRAW) {
        r.s16(7, pending.width);
        r.s16(9, pending.height);
    }
    if (token != HUDTOK_MOVETO && token != HUDTOK_MOVEBY) r.s16(11, pending.pattern);
    emit(r);
}

// y is not reset, so without AT the box takes the pending y the previous statement left.
void kwBox() {
    beginStatement(HUDTOK_BOX);
    pending.x = HUD_NO_X;
    pending.width = pending.height = 100;
    pending.pattern = 0;
    readAttributes();
    scalePending();
    Record r(HUDTOK_BOX, 13);
    r.s16(3, pending.x);
    r.s16(5, pending.y);
    r.s16(7, pending.width);
    r.s16(9, pending.height);
    r.s16(11, pending.pattern);
    emit(r);
}

// No beginStatement, so FONT may sit among another statement's attributes; its record then
// precedes that statement's own.
void kwFont() {
    const std::int32_t n = ParseInt(parser);
    Record r(HUDTOK_FONT, 7);
    r.s32(3, n);
    emit(r);
}

// DOTCLOCK and HAND: count points around an arc from START to STOP.
void kwDial(int token) {
    // SHOW is not reset, so a SHOW from an earlier statement satisfies the check. Variable START
    // and STOP never reach here (refused in DOTCLOCK, ignored in HAND), so the points come from
    // constants.
    beginStatement(token);
    const bool hand = token == HUDTOK_HAND;
    pending.x = pending.y = 0;
    pending.width = pending.height = 10;
    pending.count = 10;
    pending.start = {-1, 0.0, 0};
    pending.stop = {-1, 65536.0, 65536};
    pending.round = pending.mod = 0;
    pending.maxVar = pending.minVar = -1;
    pending.maxReal = pending.minReal = 0;
    if (hand)
        pending.irad = 0;
    else
        pending.pattern = 0;
    readAttributes();
    if (pending.show < 0)
        fail("No variable specified for %s command at line %hd", hand ? "HAND" : "DOTCLOCK", lineNo());
    scalePending();
    const std::int64_t count = pending.count;
    // Rectangle 3-9, SHOW 11, ROUND 13, MOD 17, DOTCLOCK's PATTERN 21; then COUNT, MAX and MIN
    // variables, MAX and MIN constants (23-36 for DOTCLOCK, 21-34 for HAND); HAND's width and IRAD
    // at 35 and 37; table reference at 37 or 39, the table at 41 or 43.
    const int fixed = hand ? 43 : 41;
    Record r(token, fixed + (hand ? 8 : 4) * count);
    r.s16(3, pending.x);
    r.s16(5, pending.y);
    r.s16(7, pending.width);
    r.s16(9, pending.height);
    r.s16(11, pending.show);
    r.s32(13, pending.round);
    r.s32(17, pending.mod);
    int at = 21;
    if (!hand) r.s16(at, pending.pattern), at += 2;
    r.s16(at, pending.count);
    r.s16(at + 2, pending.maxVar);
    r.s16(at + 4, pending.minVar);
    r.s32(at + 6, hudTruncate(pending.maxReal));
    r.s32(at + 10, hudTruncate(pending.minReal));
    at += 14;
    if (hand) {
        r.s16(at, pending.width);
        r.s16(at + 2, pending.irad);
        at += 4;
    }
    r.s32(at, writePos + fixed + 1);
    // Point i lies at angle (STOP - START) x i / COUNT + START, kept to 16 bits: the defaults 0 to
    // 65536 with COUNT 10 give 0, 6553, 13107, ... Unlike CIRCLE the points include x and y, the
    // cosine term taken from y.
    const std::int64_t start = pending.start.integer, stop = pending.stop.integer;
    for (std::int64_t i = 0; i < count; ++i) {
        const Angle a = static_cast<Angle>(((stop - start) * i / count + start) & 0xFFFF);
        const std::int64_t s = sineOf(a), c = cosineOf(a);
        const int p = fixed + static_cast<int>(i) * (hand ? 8 : 4);
        r.s16(p, static_cast<std::int32_t>(pending.x + pending.width * s / 32768));
        r.s16(p + 2, static_cast<std::int32_t>(pending.y - pending.height * c / 32768));
        // HAND also stores the inner end of each spoke, at radius IRAD.
        if (hand) {
            r.s16(p + 4, static_cast<std::int32_t>(pending.x + pending.irad * s / 32768));
            r.s16(p + 6, static_cast<std::int32_t>(pending.y - pending.irad * c / 32768));
        }
    }
    emit(r);
}

// Needs SHOW; COUNT defaults to 5. Layout: rectangle 3-9, SHOW 11, COUNT 13.
void kwHeading() {
    beginStatement(HUDTOK_HEADING);
    pending.x = pending.y = 0;
    pending.width = pending.height = 100;
    pending.show = -1;
    pending.count = 5;
    readAttributes();
    if (pending.show < 0) fail("No variable specified for HEADING command at line %hd", lineNo());
    scalePending();
    Record r(HUDTOK_HEADING, 15);
    r.s16(3, pending.x);
    r.s16(5, pending.y);
    r.s16(7, pending.width);
    r.s16(9, pending.height);
    r.s16(11, pending.show);
    r.s16(13, pending.count);
    emit(r);
}

// Defaults MAX 100, MIN 0, no USING. Layout: rectangle 3-9, MAX and MIN constants at 11 and 15,
// their variables at 19 and 21, SHOW 23, ROUND 25, MOD 29, USING reference 33.
void kwBar(int token) {
    beginStatement(token);
    pending.x = pending.y = 0;
    pending.width = pending.height = 100;
    pending.show = -1;
    pending.maxVar = pending.minVar = -1;
    pending.maxReal = 100;
    pending.minReal = 0;
    pending.round = pending.mod = 0;
    pending.usingRef = 0;
    readAttributes();
    if (pending.show < 0)
        fail("No variable specified for %s command at line %hd", token == HUDTOK_VBAR ? "VBAR" : "HBAR", lineNo());
    scalePending();
    Record r(token, 37);
    r.s16(3, pending.x);
    r.s16(5, pending.y);
    r.s16(7, pending.width);
    r.s16(9, pending.height);
    r.s32(11, hudTruncate(pending.maxReal));
    r.s32(15, hudTruncate(pending.minReal));
    r.s16(19, pending.maxVar);
    r.s16(21, pending.minVar);
    r.s16(23, pending.show);
    r.s32(25, pending.round);
    r.s32(29, pending.mod);
    r.s32(33, pending.usingRef);
    emit(r);
}

// No pending value is reset: the rectangle is whatever AT, WIDTH and HEIGHT gave on this line or
// before. The first display matching the name in any case is stored as its index + 1.
void kwCall() {
    // First on its line it still owns the line: statements after it are out of place.
    if (lineState == -1) lineState = HUDTOK_CALL;
    nextToken();
    int index = -1;
    for (int i = 0; boundDisplays != nullptr && boundDisplays[i].name != nullptr; ++i)
        if (strcasecmp(boundDisplays[i].name, parser->token) == 0) {
            index = i;
            break;
        }
    if (index < 0) fail("Unknown C function %s called, in line %hd", parser->token, lineNo());
    readAttributes();
    scalePending();
    Record r(HUDTOK_CALL, 15);
    r.s16(3, pending.x);
    r.s16(5, pending.y);
    r.s16(7, pending.width);
    r.s16(9, pending.height);
    r.s32(11, index + 1);
    emit(r);
}

// A variable or a constant colour (a DEFINE counts as a constant); variable at 3, real at 7.
void kwSetColour() {
    nextToken();
    Operand value{};
    if (!valueOperand(parser->token, value))
        fail("Invalid  Colour %s in SetColour statement line %hd", parser->token, lineNo());
    Record r(HUDTOK_SETCOLOUR, 23);
    r.s16(3, value.var);
    r.real(7, value.real);
    emit(r);
}

// The "=" is optional: "SETVAR A = 5" and "SETVAR A 5" compile alike. Target at 3, source variable
// at 5, constant at 15.
void kwSetVar() {
    nextToken();
    const int target = findVariable(parser->token);
    if (target < 0) fail("Unknown variable name %s in SETVAR statement line %hd", parser->token, lineNo());
    nextToken();
    if (parser->token[0] == '=') nextToken();
    Operand value{};
    if (!valueOperand(parser->token, value))
        fail("Invalid  operand %s in SETVAR statement line %hd", parser->token, lineNo());
    Record r(HUDTOK_SETVAR, 23);
    r.s16(3, target);
    r.s16(5, value.var);
    r.real(15, value.real);
    emit(r);
}

// An unknown word leaves ALIGN as it was, without an error.
void kwAlign() {
    nextToken();
    if (strcasecmp(parser->token, "LEFT") == 0) pending.align = 0;
    if (strcasecmp(parser->token, "CENTRE") == 0 || strcasecmp(parser->token, "CENTER") == 0) pending.align = 1;
    if (strcasecmp(parser->token, "RIGHT") == 0) pending.align = 2;
}

void kwShow() {
    nextToken();
    const int var = findVariable(parser->token);
    if (var < 0) fail("Undeclared variable %s in line %hd", parser->token, lineNo());
    pending.show = var;
}

// Zero and negatives are refused with the same message as an unreadable number.
std::int32_t positiveOperand(const char* message) {
    const std::int32_t value = intOperand(message);
    if (value <= 0) fail(message, parser->token, lineNo());
    return value;
}

void kwUsing() {
    nextToken();
    const HudProc* proc = findProc(parser->token);
    if (proc == nullptr) fail("Unknown procedure %s specified in Using statement at line %hd", parser->token, lineNo());
    // The procedure's entry is already a reference (offset + 1).
    pending.usingRef = proc->entry;
}

// Applies to statements compiled after it, when they scale; zero and negative factors are
// accepted.
void kwScale() {
    nextToken();
    double value = 0;
    if (!readReal(parser->token, value)) fail("Invalid scale factor %s, line %hd", parser->token, lineNo());
    scale = value;
}

// "\" first on a line drops the following line (inside a statement the
// attribute reader goes on with the next line itself).
void kwContinue() { ParseReadLine(parser); }

// The comparison operators have no case and fall to the default, so a stray "=" is reported as an
// IF operator.
void compileStatement() {
    const int token = findKeyword(parser->token);
    if (token < 0) fail("Unknown Command %s in line %hd", parser->token, lineNo());
    switch (token) {
    case HUDTOK_BUFFER: kwBuffer(); break;
    case HUDTOK_DEFINE: kwDefine(); break;
    case HUDTOK_INT: kwDeclare(HUDVAR_INT, "INT"); break;
    case HUDTOK_FLOAT: kwDeclare(HUDVAR_FLOAT, "FLOAT"); break;
    case HUDTOK_TEXT: kwDeclare(HUDVAR_TEXT, "TEXT"); break;
    case HUDTOK_IF: kwIf(); break;
    case HUDTOK_ELSE: kwElse(); break;
    case HUDTOK_ENDIF: kwEndif(); break;
    case HUDTOK_PROC: kwProc(); break;
    case HUDTOK_DEFPROC: kwDefProc(); break;
    case HUDTOK_ENDPROC: kwEndProc(); break;
    case HUDTOK_END: kwEnd(); break;
    case HUDTOK_HUD:
    case HUDTOK_SETCLIP:
    case HUDTOK_UNCLIP: kwHud(token); break;
    case HUDTOK_METER: kwMeter(); break;
    case HUDTOK_DIAL:
    // DIAL and ACLOCK emit nothing: moving the parser's cursor to the line's end skips the rest of
    // it.
    case HUDTOK_ACLOCK: parser->cursor = static_cast<std::int16_t>(std::strlen(parser->line)); break;
    case HUDTOK_FLASH:
    case HUDTOK_PRINT: kwText(token); break;
    case HUDTOK_CIRCLE: kwCircle(); break;
    case HUDTOK_MOVETO:
    case HUDTOK_MOVEBY:
    case HUDTOK_DRAW:
    case HUDTOK_DRAWTO:
    case HUDTOK_DRAWBY: kwLine(token); break;
    case HUDTOK_BOX: kwBox(); break;
    case HUDTOK_FONT: kwFont(); break;
    case HUDTOK_DOTCLOCK:
    case HUDTOK_HAND: kwDial(token); break;
    case HUDTOK_DCLOCK: kwDClock(); break;
    case HUDTOK_HEADING: kwHeading(); break;
    case HUDTOK_VBAR:
    case HUDTOK_HBAR: kwBar(token); break;
    case HUDTOK_CALL: kwCall(); break;
    case HUDTOK_SETCOLOUR: kwSetColour(); break;
    case HUDTOK_SETVAR: kwSetVar(); break;
    case HUDTOK_AT:
        // AT stores raw coordinates; the statement that reads them scales them.
        pending.x = intOperand("Invalid x coord %s, line %hd");
        pending.y = intOperand("Invalid y coord %s, line %hd");
        break;
    case HUDTOK_ALIGN: kwAlign(); break;
    case HUDTOK_SHOW: kwShow(); break;
    case HUDTOK_FMT: textOperand(pending.fmt, "FMT string too long in line %hd", "No format specified in line %hd"); break;
    case HUDTOK_PREFIX:
        textOperand(pending.prefix, "Prefix string too long in line %hd", "No prefix specified in line %hd");
        break;
    case HUDTOK_SUFFIX:
        textOperand(pending.suffix, "Suffix string too long in line %hd", "No suffix specified in line %hd");
        break;
    case HUDTOK_WIDTH: pending.width = intOperand("Invalid width %s, line %hd"); break;
    case HUDTOK_HEIGHT: pending.height = intOperand("Invalid height %s, line %hd"); break;
    case HUDTOK_RADIUS: pending.width = pending.height = intOperand("Invalid radius %s, line %hd"); break;
    case HUDTOK_PATTERN: pending.pattern = intOperand("Invalid pattern %s, line %hd"); break;
    case HUDTOK_ROUND: pending.round = positiveOperand("Invalid rounding factor %s, line %hd"); break;
    case HUDTOK_COUNT: pending.count = positiveOperand("Invalid count %s, line %hd"); break;
    case HUDTOK_MOD: pending.mod = positiveOperand("Invalid modulus %s, line %hd"); break;
    case HUDTOK_START: angleOperand(pending.start, "START"); break;
    case HUDTOK_STOP: angleOperand(pending.stop, "STOP"); break;
    case HUDTOK_USING: kwUsing(); break;
    case HUDTOK_IRAD: {
        const std::int32_t value = intOperand("Invalid Inner Radius %s, line %hd");
        if (value < 0) fail("Invalid Inner Radius %s, line %hd", parser->token, lineNo());
        pending.irad = value;
        break;
    }
    case HUDTOK_MAX: limitOperand(pending.maxVar, pending.maxReal, "MAX"); break;
    case HUDTOK_MIN: limitOperand(pending.minVar, pending.minReal, "MIN"); break;
    case HUDTOK_SCALE: kwScale(); break;
    case HUDTOK_CONTINUE: kwContinue(); break;
    default: fail("Invalid operator %s in IF statement line %hd", parser->token, lineNo());
    }
}

}  // namespace

// Leaves the pending values, lineState, the nesting count and endFlag; CompileHud resets the last
// three. The null buffer means each script needs its own BUFFER, while the previous program keeps
// its blocks.
void ResetHudCompiler(HudVariable* variables, HudDisplayFunction* displays) {
    boundVariables = variables;
    boundDisplays = displays;
    buffer = nullptr;
    bufferSize = 0;
    writePos = 0;
    freeCount = 0;
    mainEntry = 0;
    defines = definesTail = nullptr;
    procs = procsTail = nullptr;
    ifDepth = 0;
    inDefProc = false;
    scale = 1.0;
}

void ResetHudPendingValues() { pending = INITIAL_PENDING; }

HudProgram* CompileHud(const char* name) {
    endFlag = false;
    char path[DataPathMax];
    // Both the lookup and the open failure report the name, not the path.
    if (!FindHuddleFile(name, ".hud", path, sizeof path)) fail("ERROR: Unable to find HUD file - %s", name);
    DosHandle handle = dosOpen(path);
    if (handle == -1) fail("ERROR: Unable to find HUD file - %s", name);
    parser = ParseNew(handle);
    // On a normal return the destructor frees the parser and closes the file.
    struct Closer {
        DosHandle handle;
        ~Closer() {
            ParseFree(parser);
            parser = nullptr;
            dosClose(handle);
        }
    } closer{handle};
    nestedStatements = 0;
    // Only each line's first token is compiled here; statements that read attributes take the rest
    // of the line themselves.
    while (!endFlag) {
        ParseReadLine(parser);
        lineState = -1;
        nextToken();
        compileStatement();
    }
    // An IF left open is reported at the line of its IF or its last ELSE.
    if (ifDepth != 0) fail("Missing ENDIF for IF statement on line %hd", ifStack[ifDepth - 1].line);
    auto* program = static_cast<HudProgram*>(emmGetAdr(emmAlloc(sizeof(HudProgram))));
    program->buffer = buffer;
    program->mainEntry = mainEntry;
    // BUFFER keeps the size at most 32767, so it fits 16 bits.
    program->bufferSize = static_cast<std::int16_t>(bufferSize);
    program->variables = boundVariables;
    program->displays = boundDisplays;
    program->procs = procs;
    program->defines = defines;
    return program;
}
