// The speech banks, the phrase compiler and the radio message text builder
// (see speech.h). Every bank record is read through ByteReader: an offset,
// item count or sample index outside the ".bin" is fatal "Bad speech record".
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ai/radio.h"
#include "cockpit/avm.h"
#include "core/bytes.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "missions/mdlwords.h"
#include "sim/sides.h"
#include "sim/typenames.h"
#include "sound/radiotext.h"
#include "sound/smp.h"
#include "sound/speech.h"

// The order fixes each bank's index: the code reads bank 0 for message records, 1 for call signs,
// 5 for digits and 16 and 17 for the altitude prefixes; plainCodes refers to the rest by index.
SpeechBank SpeechBanks[SPEECH_BANK_COUNT] = {
    {"messages"}, {"callsign"}, {"wingpos"}, {"missions"}, {"alleg"},   {"digits"},  {"compass"}, {"direct"},
    {"oclock"},   {"planes"},   {"airbase"}, {"letters"},  {"nmeweaps"}, {"format"}, {"speed"},   {"hml"},
    {"angels"},   {"flevel"},   {"climdesc"}, {"plusmin"}, {"airtower"}, {"teams"}};

namespace {

bool banksLoaded = false;
bool exitRegistered = false;

// A size of 0, a failed allocation and a failed load all end in the same fatal message with the
// full path.
void loadImage(const char* bank, const char* extension, std::uint8_t** image, std::uint32_t* size) {
    // Below the base directory (with KBT unset, the program's folder).
    char relative[DataPathMax];
    // snprintf truncates a relative path longer than DataPathMax.
    std::snprintf(relative, sizeof relative, "samples\\speech\\%s%s", bank, extension);
    char path[DataPathMax];
    MakeBasePath(path, relative);
    const std::uint32_t bytes = dosFileSize(path);
    if (bytes == 0) FatalError("Can't open %s", path);
    *image = static_cast<std::uint8_t*>(std::malloc(bytes));
    if (!*image || dosLoadFile(path, *image, bytes) == 0) FatalError("Can't open %s", path);
    *size = bytes;
}

// One record of a bank, its fields checked against the ".bin".
struct Record {
    std::uint32_t mask = 0;
    std::int32_t items = 0;
    std::int16_t start[SPEECH_VOICES] = {};
    const std::uint8_t* itemData = nullptr;    // items x int16
    const std::uint8_t* sampleData = nullptr;  // the sample numbers
    std::size_t sampleCount = 0;               // numbers up to the end of the .bin
};

[[noreturn]] void badRecord(int n, const SpeechBank& bank) {
    FatalError("Bad speech record %d in %s", n, bank.name);
    // abort follows so that the function stays noreturn even if FatalError were to return.
    std::abort();
}

Record readRecord(int bankIndex, int n) {
    const SpeechBank& bank = SpeechBanks[bankIndex];
    if (n < 0 || static_cast<std::uint32_t>(n) >= bank.count) badRecord(n, bank);
    ByteReader reader(bank.data, bank.size);
    // The record's offset is the n-th 32-bit word of the .idx image.
    reader.seek(readLe32(bank.index + 4u * static_cast<std::uint32_t>(n)));
    Record r;
    reader.skip(4);
    r.mask = reader.u32le();
    r.items = reader.s32le();
    for (std::int16_t& s : r.start) s = reader.s16le();
    if (reader.failed() || r.items < 0) badRecord(n, bank);
    // A null result means the .bin holds fewer than items int16 values past the header.
    r.itemData = reader.bytes(2u * static_cast<std::size_t>(r.items));
    if (!r.itemData) badRecord(n, bank);
    // The sample numbers begin right after the item codes and run to the end of the .bin, so
    // sampleCount bounds an index only by the file's end, not by the record's own size.
    r.sampleData = bank.data + reader.offset();
    r.sampleCount = reader.remaining() / 2;
    return r;
}

std::int16_t sampleAt(const Record& r, int index, int n, int bankIndex) {
    if (index < 0 || static_cast<std::size_t>(index) >= r.sampleCount) badRecord(n, SpeechBanks[bankIndex]);
    return static_cast<std::int16_t>(readLe16(r.sampleData + 2 * index));
}

// Bit voice of the mask: a mask of 5 has voices 0 and 2.
bool hasVoice(const Record& r, int voice) { return voice >= 0 && voice < SPEECH_VOICES && (r.mask >> voice & 1u); }

// The phrase of record p of a plain bank for the voice; sample 0 when the
// record lacks the voice.
std::int16_t lookup(int bankIndex, int p, int voice) {
    const Record r = readRecord(bankIndex, p);
    return hasVoice(r, voice) ? sampleAt(r, r.start[voice], p, bankIndex) : 0;
}

struct Compile {
    AVM* record;
    // Bytes of the speech buffer still free for the samples appended so far.
    std::int32_t budget = SPEECH_BUFFER_BYTES;
};

// Appends the numbers in order: 0 when done or when the list is full (the
// rest dropped), 1 when a sample no longer fits the speech buffer.
int append(Compile& c, const std::int16_t* numbers, int count) {
    if (!numbers) FatalError("Null sample id buff passed");
    for (int i = 0; i < count; ++i) {
        if (c.record->phraseCount >= AVM_PHRASES) return 0;
        const int size = smpGetSampleDataSize(&speechPlayer, numbers[i]);
        // A sample of exactly the remaining budget already stops the list, and that sample is not
        // appended.
        if (size >= c.budget) return 1;
        c.record->phrases[c.record->phraseCount++] = numbers[i];
        c.budget -= size;
    }
    return 0;
}

// A number spoken digit by digit; the single sample 0 when a digit (or a
// minus sign, which has no digit record) lacks the voice.
int appendNumber(Compile& c, const char* text, int voice) {
    std::int16_t digits[16];
    int count = 0;
    for (const char* s = text; *s && count < 16; ++s) {
        const int d = *s - '0';
        // The comma expression stores sample 0 first, so "-5" appends only that single 0 and no
        // digits.
        if (d < 0 || d > 9) return append(c, digits, (digits[0] = 0, 1));
        // Bank 5 holds one record per digit, numbered by the digit.
        const Record r = readRecord(5, d);
        if (!hasVoice(r, voice)) return append(c, digits, (digits[0] = 0, 1));
        // Digits after the sixteenth are dropped silently.
        digits[count++] = sampleAt(r, r.start[voice], d, 5);
    }
    return append(c, digits, count);
}

// The value is 64-bit: the clock form of a 32-bit word of minutes
// (hours * 100 + minutes) passes 32 bits.
int appendNumber(Compile& c, const char* format, std::int64_t value, int voice) {
    // 24 characters hold any 64-bit value in these formats.
    char text[24];
    std::snprintf(text, sizeof text, format, static_cast<long long>(value));
    return appendNumber(c, text, voice);
}

struct PlainCode {
    int bank;
    // The largest parameter accepted, inclusive: the compass limit 7 allows 0 .. 7 and rejects 8.
    int limit;
    const char* message;
};
// Codes -2 .. -23 that look up one record of a plain bank (bank 0: not plain).
constexpr PlainCode plainCodes[24] = {
    {}, {},
    {2, 3, "Invalid wing position %d"},
    {3, 29, "Invalid mission type %d"},
    {4, 14, "Invalid allegiance type %d"},
    {}, {},
    {6, 7, "Invalid compass type %d"},
    {7, 3, "Invalid direction type %d"},
    {8, 11, "Invalid clock position %d"},
    {9, 65, "Invalid plane type %d"},
    {10, 101, "Invalid airbase type %d"},
    {11, 25, "Invalid alpha type %d"},
    {},
    {12, 1, "Invalid shooter type %d"},
    {13, 1, "Invalid formation type %d"},
    {14, 1, "Invalid speed type %d"},
    {15, 2, "Invalid altitude band %d"},
    {}, {},
    {18, 1, "Invalid climb/descend type %d"},
    {19, 1, "Invalid sign type %d"},
    {20, 101, "Invalid type %d"},
    {21, 4, "Invalid team colour %d"},
};

std::int32_t word(const std::int32_t* words, int& next) {
    // A null words or a position past AV_DATA_WORDS yields 0, but next still advances, so later
    // codes keep their positions.
    const std::int32_t p = words && next < AV_DATA_WORDS ? words[next] : 0;
    ++next;
    return p;
}

// Appends text to the record's display text, at most RADIO_TEXT_MAX characters.
void put(AVM* record, std::size_t& length, const char* text) {
    // The text field must hold RADIO_TEXT_MAX characters plus the NUL; extra text is dropped.
    for (; text && *text && length < RADIO_TEXT_MAX; ++text) record->text[length++] = *text;
    record->text[length] = '\0';
}

const char* entry(const char* const* table, int count, std::int32_t p) {
    // An out-of-range parameter yields an empty string, so only the separator that follows
    // appears.
    return p >= 0 && p < count ? table[p] : "";
}

constexpr const char* compassWords[] = {"NORTH", "NORTH EAST", "EAST",       "SOUTH EAST", "SOUTH",
                                        "SOUTH WEST", "WEST",   "NORTH WEST", "AHEAD"};

}  // namespace

void FreeSpeechData() {
    for (SpeechBank& bank : SpeechBanks) {
        std::free(bank.index);
        std::free(bank.data);
        // Pointers are nulled, so a second call frees nothing and LoadSpeechData reloads
        // everything.
        bank.index = bank.data = nullptr;
        bank.count = bank.size = 0;
    }
    banksLoaded = false;
}

void LoadSpeechData() {
    if (banksLoaded) return;
    const bool diskOnly = std::getenv("DEBUG_SPEECH") != nullptr;
    const std::uint32_t search = diskOnly ? dosSetSearch(0) : 0;
    for (SpeechBank& bank : SpeechBanks) {
        // Each bank's .bin is loaded before its .idx; a missing file of either is fatal.
        loadImage(bank.name, ".bin", &bank.data, &bank.size);
        std::uint32_t indexSize = 0;
        loadImage(bank.name, ".idx", &bank.index, &indexSize);
        // Each record offset takes 4 bytes: a 120-byte .idx gives 30 records, and extra bytes past
        // a multiple of 4 are ignored.
        bank.count = indexSize / 4;
    }
    if (diskOnly) dosSetSearch(search);
    banksLoaded = true;
    if (!exitRegistered) {
        // Unlike the sound-font manager, a failed exit registration here is fatal.
        if (AddExitFunction(FreeSpeechData) != 0) FatalError("atexit fail");
        exitRegistered = true;
    }
}

int CompileSpeechPhrases(int kind, int voice, const std::int32_t* words, AVM* record) {
    // Kind must be a record of bank 0; any other returns 0 and appends nothing.
    if (!record || kind < 0 || static_cast<std::uint32_t>(kind) >= SpeechBanks[0].count) return 0;
    const Record r = readRecord(0, kind);
    // A message without the voice appends nothing, not even the closing 0.
    if (!hasVoice(r, voice)) return 0;
    Compile c{record};
    // Literal items take successive samples starting at the voice's own start index.
    int literal = r.start[voice];
    int next = 0;
    int exhausted = 0;
    // The loop stops once a sample overflows the budget; a full list returns 0, so the loop
    // continues but appends nothing more.
    for (int i = 0; i < r.items && !exhausted; ++i) {
        const std::int16_t item = static_cast<std::int16_t>(readLe16(r.itemData + 2 * i));
        if (item >= 0) {
            const std::int16_t n = sampleAt(r, literal++, kind, 0);
            exhausted = append(c, &n, 1);
            continue;
        }
        if (item < -23) FatalError("Bad format in msg %d, pos %d", kind, i);
        // Every negative code uses the next parameter word, in order, whatever its kind.
        const std::int32_t p = word(words, next);
        std::int16_t n = 0;
        switch (item) {
        case -1:
            // Call signs 0 .. 55 are looked up; any other value gives sample 0 instead of being
            // fatal.
            n = p < 0 || p > 55 ? 0 : lookup(1, p, voice);
            exhausted = append(c, &n, 1);
            break;
        case -5: exhausted = appendNumber(c, "%lld", p, voice); break;
        case -6: exhausted = appendNumber(c, "%03lld", p, voice); break;
        // Minutes become clock digits: 95 gives 1 * 100 + 35 = 135, spoken as 0135.
        case -13: exhausted = appendNumber(c, "%04lld", std::int64_t{p} / 60 * 100 + p % 60, voice); break;
        case -18:
        case -19:
            n = lookup(item == -18 ? 16 : 17, 0, voice);
            // The prefix's result is ignored, so the number is still tried after the prefix failed
            // to fit.
            append(c, &n, 1);
            exhausted = appendNumber(c, "%lld", p, voice);
            break;
        default: {
            const PlainCode& code = plainCodes[-item];
            if (p < 0 || p > code.limit) FatalError(code.message, p);
            n = lookup(code.bank, p, voice);
            exhausted = append(c, &n, 1);
        }
        }
    }
    const std::int32_t closing = smpGetSampleDataSize(&speechPlayer, 0);
    // The closing sample 0 is added when the list has room and its size is below the budget less
    // one byte.
    if (record->phraseCount < AVM_PHRASES && closing < c.budget - 1) record->phrases[record->phraseCount++] = 0;
    return 1;
}

int BuildRadioMessageText(int kind, const std::int32_t* words, AVM* record) {
    if (!record || kind < 0 || kind >= RADIO_MESSAGE_KINDS) return 0;
    static constexpr const char* directions[] = {"AHEAD", "RIGHT", "BEHIND", "LEFT"};
    static constexpr const char* shooters[] = {"SHOOTER", "EMPTY"};
    static constexpr const char* formations[] = {"LOOSE", "TIGHT"};
    static constexpr const char* speeds[] = {"FAST", "SLOW"};
    static constexpr const char* bands[] = {"HIGH", "MEDIUM", "LOW"};
    static constexpr const char* climbs[] = {"CLIMB", "DESCEND"};
    static constexpr const char* signs[] = {"PLUS", "MINUS"};
    static constexpr const char* wings[] = {"LEAD", "TWO", "THREE", "FOUR", "", "FINE"};
    static constexpr const char* teams[] = {"WHITE", "RED", "YELLOW", "GREEN", "BLUE", "ORANGE"};
    // A '%' and the letter after it are one code that uses the next parameter word; every other
    // character is copied.
    const char* format = RadioMessageFormats[kind];
    std::size_t length = 0;
    record->text[0] = '\0';
    int next = 0;
    char number[48];
    for (const char* f = format; *f;) {
        if (*f != '%') {
            const char c[2] = {*f++, '\0'};
            put(record, length, c);
            continue;
        }
        const char letter = f[1];
        const int position = static_cast<int>(f - format);
        // A '%' at the end of the format steps one character and reaches the default case with
        // letter NUL, which is fatal.
        f += letter ? 2 : 1;
        const std::int32_t p = word(words, next);
        switch (letter) {
        case 'A': put(record, length, entry(CallsignNames, CALLSIGN_NAME_COUNT, p)); break;
        case 'B': put(record, length, entry(wings, 6, p)); put(record, length, " "); break;
        case 'C': put(record, length, entry(MissionTypeNames, MISSION_TYPE_NAMES, p)); put(record, length, " "); break;
        case 'D': put(record, length, entry(AllegianceNames, NUM_ALLEGIANCES, p)); put(record, length, " "); break;
        case 'E': std::snprintf(number, sizeof number, "%d ", p); put(record, length, number); break;
        case 'F': std::snprintf(number, sizeof number, "%03d ", p); put(record, length, number); break;
        case 'G': put(record, length, entry(compassWords, 9, p)); put(record, length, " "); break;
        case 'H': put(record, length, entry(directions, 4, p)); put(record, length, " "); break;
        case 'I':
            if (p >= 0 && p <= 11) {
                // Clock position 0 is shown as 12 O'CLOCK; a value outside 0 .. 11 leaves only the
                // space.
                std::snprintf(number, sizeof number, "%d O'CLOCK", p == 0 ? 12 : p);
                put(record, length, number);
            }
            put(record, length, " ");
            break;
        case 'J': put(record, length, entry(PlaneTypeNames, PLANE_TYPE_NAME_COUNT, p)); put(record, length, " "); break;
        case 'K': put(record, length, entry(RadioAirbaseNames, RADIO_AIRBASE_NAMES, p)); put(record, length, " "); break;
        case 'L':
            if (p >= 0 && p <= 25) {
                // 0 gives 'A' and 25 gives 'Z'.
                std::snprintf(number, sizeof number, "%c", 65 + p);
                put(record, length, number);
            }
            put(record, length, " ");
            break;
        // 95 minutes give 01:35, with no trailing space.
        case 'M': std::snprintf(number, sizeof number, "%02d:%02d", p / 60, p % 60); put(record, length, number); break;
        case 'N': put(record, length, entry(shooters, 2, p)); put(record, length, " "); break;
        case 'O': put(record, length, entry(formations, 2, p)); put(record, length, " "); break;
        case 'P': put(record, length, entry(speeds, 2, p)); put(record, length, " "); break;
        case 'Q': put(record, length, entry(bands, 3, p)); put(record, length, " "); break;
        case 'R': std::snprintf(number, sizeof number, "ANGELS %d ", p); put(record, length, number); break;
        case 'S': std::snprintf(number, sizeof number, "FLIGHT LEVEL %d ", p); put(record, length, number); break;
        case 'T': put(record, length, entry(climbs, 2, p)); put(record, length, " "); break;
        case 'U': put(record, length, entry(signs, 2, p)); put(record, length, " "); break;
        case 'V':
            if (p >= 0 && p < RADIO_AIRBASE_NAMES) put(record, length, RadioAirbaseNames[p]);
            put(record, length, " TOWER ");
            break;
        case 'W': put(record, length, entry(teams, 6, p)); put(record, length, " "); break;
        default: FatalError("Bad format in msg %d, pos %d", kind, position);
        }
    }
    // Lowercase ASCII letters from any table are raised by 32, so the whole text is upper case.
    for (std::size_t i = 0; i < length; ++i)
        if (record->text[i] >= 'a' && record->text[i] <= 'z') record->text[i] = static_cast<char>(record->text[i] - 32);
    return 1;
}
