/*
 * Loads supershape templates and manages their instances. A template is an image read from the
 * supershape clump or from the ss directory, kept in TemplateSlots from slot 1 onward and found by
 * its eight-character key through templateTree. An instance is an EMM block whose record names its
 * template slot and holds per-part data and locals. ssLoadOriented finds or loads the template,
 * makes an instance (or returns the shared one) and runs its sequence 0; ssRunSequence and
 * ssRunCode make the instance current in SsContext and then restore the caller's context.
 * ssInitialise must run before any load.
 */
#include "render/ss.h"
#include "render/sseffects.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/clump.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "render/hashtree.h"
#include "render/shapetab.h"
#include "render/ssdraw.h"
#include "sim/chkcol.h"
#include "sim/mainloop.h"

// Slot 0 is never filled: a template index of 0 means none, and every check rejects it.
TemplateSlot TemplateSlots[SS_TEMPLATE_SLOTS];
// The next free slot, and one past the last filled one.
std::int32_t TemplateCount = 1;
SuperShapeContext SsContext;
// When set, load, unload, sequence runs and reset go to it, and named-block and liveness lookups
// answer without templates.
const SuperShapeCallRedirect* SsCallRedirect = nullptr;

namespace {

// Maps key hashes to template slot indexes; it is cleared whenever the slots are.
HashTreeNode templateTree[SS_TEMPLATE_SLOTS];

// Cleared by ssClose, so the next ssInitialise reads both lists again.
bool listsRead = false;
char supershapeDirectory[DataPathMax] = "";
std::vector<std::string> shapeNames;
std::vector<std::pair<std::string, std::int16_t>> labels;

// A whole list file of the supershape directory as text; empty when missing.
std::string readListFile(const char* file) {
    // The directory already ends in a separator, so the file name is appended directly.
    std::string path = std::string(supershapeDirectory) + file;
    std::uint32_t size = dosFileSize(path.c_str());
    if (size == 0) return {};
    std::string text(size, '\0');
    if (!dosLoadFile(path.c_str(), text.data(), size)) return {};
    return text;
}

// The longest run of decimal digits at text[at], kept to 16 bits.
std::uint16_t readNumber(const std::string& text, std::size_t& at) {
    std::uint16_t value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(text[at] - '0'));
        ++at;
    }
    return value;
}

void resetSixHooks() {
    SuperShapeHooks.fireWeapon = ssDefaultFireWeapon;
    SuperShapeHooks.reportMotion = ssDefaultReportMotion;
    SuperShapeHooks.addCrater = ssDefaultAddCrater;
    SuperShapeHooks.shapeSoundEvent = ssDefaultShapeSoundEvent;
    SuperShapeHooks.groundBelow = ssDefaultGroundBelow;
    SuperShapeHooks.afterDraw = ssDefaultAfterDraw;
}

// Frees the images in slots 1 to TemplateCount - 1, last first, and zeroes each slot, including
// its absMaxHeight.
void freeTemplates() {
    for (std::int32_t slot = TemplateCount - 1; slot >= 1; --slot) {
        std::free(TemplateSlots[slot].image);
        TemplateSlots[slot] = TemplateSlot{};
    }
    TemplateCount = 1;
}

[[noreturn]] void corruptTemplate(const TemplateSlot& slot) {
    FatalError("ss: '%s' is corrupt", slot.name);
    std::abort();  // the reporter does not return
}

// The template slot of an instance handle, checked.
TemplateSlot& templateOf(std::int16_t handle, const char* message) {
    std::uint8_t* record = ssInstanceRecord(handle);
    std::uint16_t index = readLe16(record + SSI_TEMPLATE);
    if (index == 0 || index >= TemplateCount) {
        FatalError("%s", message);
        std::abort();
    }
    return TemplateSlots[index];
}

}  // namespace

// ---- lists ----------------------------------------------------------------------

bool ssParseShapeNames(const std::string& text, std::vector<std::string>& names) {
    names.clear();
    std::size_t at = 0;
    // The count is a number: a damaged one ("xyz") would read as no names,
    // and every template would then look corrupt.
    if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
    int count = readNumber(text, at);
    names.reserve(static_cast<std::size_t>(count));
    // A name is a shape file's key: letters, digits, '_' and '-'.
    const auto isKey = [](const std::string& name) {
        if (name.empty()) return false;
        for (char c : name)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
                return false;
        return true;
    };
    for (int n = 0; n < count; ++n) {
        // The search for the next quote starts after the previous closing quote.
        std::size_t open = text.find('"', at);
        std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
        if (close == std::string::npos || !isKey(text.substr(open + 1, close - open - 1))) {
            names.clear();
            return false;
        }
        names.push_back(text.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return true;
}

// One label per line, with CR or LF ending a line, so CRLF leaves empty lines that are skipped.
// The name runs up to the first blank, and the id is the digits after the run of blanks, so
// "COLLISION_BOXES 12" gives id 12 and a non-digit there gives 0.
void ssParseLabels(const std::string& text, std::vector<std::pair<std::string, std::int16_t>>& labels) {
    labels.clear();
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        // A line without a blank is a name with id 0.
        std::size_t blank = line.find(' ');
        std::size_t digits = blank == std::string::npos ? line.size() : line.find_first_not_of(' ', blank);
        if (digits == std::string::npos) digits = line.size();
        std::int16_t id = static_cast<std::int16_t>(readNumber(line, digits));
        labels.emplace_back(line.substr(0, blank), id);
    }
}

void ssReadShapeNames() {
    std::string text = readListFile("ssinfo.fn");
    // Missing, empty, or fewer names than its count.
    if (text.empty() || !ssParseShapeNames(text, shapeNames)) FatalError("ss: ssinfo.fn");
}

// A missing label file gives no labels, so every block lookup by name answers 0.
void ssReadLabels() { ssParseLabels(readListFile("ssinfo.lab"), labels); }

int ssShapeNameCount() { return static_cast<int>(shapeNames.size()); }
const char* ssShapeName(int n) {
    return n >= 0 && n < ssShapeNameCount() ? shapeNames[static_cast<std::size_t>(n)].c_str() : nullptr;
}
int ssLabelCount() { return static_cast<int>(labels.size()); }

// The first matching line wins; 0 doubles as "no such label", which ssFindNamedBlock relies on.
std::int16_t ssGetBlockId(const char* label) {
    for (const auto& [name, id] : labels)
        if (name == label) return id;
    return 0;
}

// ---- start and close ----------------------------------------------------------------

void ssInitialise() {
    // Images loaded before are freed here: the slots are handed out again
    // from 1, so nothing could reach them any more.
    for (std::int32_t slot = 0; slot < SS_TEMPLATE_SLOTS; ++slot) TemplateSlots[slot].absMaxHeight = 0;
    freeTemplates();
    // The tree must be emptied with the slots, or old keys would lead to slots that are free
    // again.
    hashTreeClear(templateTree);
    TemplateCount = 1;
    resetSixHooks();
    // -1 means no linked instance.
    SsContext.linked = -1;
    ssResetEffects();
    if (!listsRead) {
        // The folder below the base directory.
        MakeBasePath(supershapeDirectory, "ss\\");
        ssReadShapeNames();
        ssReadLabels();
        listsRead = true;
    }
    ssSelectAreaBlock("COLLISION_BOXES");
}

void ssClose() {
    // It must end before the images and instances go.
    ssEndAreaWalk();  // it points into the instances and images freed here
    shapeNames.clear();
    labels.clear();
    freeTemplates();
    hashTreeClear(templateTree);
    // Makes the next ssInitialise read both lists again.
    listsRead = false;
}

// ---- templates ------------------------------------------------------------------------

void ssMakeKey(const char* name, char (&key)[9]) {
    // Takes at most 8 characters before any '.', lowercasing A to Z: "TANK.SSD" becomes "tank".
    // key must hold 9 bytes.
    int n = 0;
    for (; n < 8 && name[n] != '\0' && name[n] != '.'; ++n) {
        char c = name[n];
        key[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    key[n] = '\0';
}

std::int16_t ssFindTemplate(const char* key) {
    // The new leaf takes the next free slot; the load that follows fills it
    // (the count's own check refuses slot 2000 there).
    std::int16_t next = static_cast<std::int16_t>(TemplateCount < SS_TEMPLATE_SLOTS ? TemplateCount : SS_TEMPLATE_SLOTS - 1);
    return hashTreeFind(templateTree, NameHashFn(key), next);
}

namespace {

// A zero-byte request asks for 1, so a failed allocation always means the heap is exhausted.
void* ssAlloc(std::size_t bytes) {
    void* block = MemoryHeapAlloc(bytes > 0 ? bytes : 1);
    if (block == nullptr) FatalError("ss: out of memory");
    return block;
}

// The fixed part of an image must lie inside it: header, point and sequence
// tables, the block directory (every block starting before it), and at most
// 100 parts. An image cut short reads its count from the middle of its data:
// the entries it then finds point anywhere.
bool imageShapeIsSound(const std::uint8_t* image, std::uint32_t size) {
    if (size < SS_HEADER_BYTES) return false;
    if (image[SSD_PART_COUNT] > SS_MAX_PARTS) return false;
    // Each point takes 6 bytes and each sequence entry 2.
    std::uint32_t tables = SS_HEADER_BYTES + 6u * image[SSD_POINT_COUNT] + 2u * image[SSD_SEQUENCE_COUNT];
    if (tables > size) return false;
    if (image[SSD_FORMAT_FLAGS] & SS_FORMAT_BLOCKS) {
        if (size < tables + 2) return false;
        // The block count sits in the last two bytes, and 4-byte entries of id and offset run
        // downward below it. With size 100 and count 3, entries fill bytes 86 to 97, so each
        // offset must lie from 0 to 86.
        std::int16_t count = static_cast<std::int16_t>(readLe16(image + size - 2));
        if (count < 0 || 2u + 4u * static_cast<std::uint32_t>(count) > size - tables) return false;
        const std::uint32_t end = size - 2;
        const std::int64_t directoryStart = static_cast<std::int64_t>(end) - 4 * count;
        for (std::int32_t entry = 0; entry < count; ++entry) {
            const auto offset = static_cast<std::int16_t>(readLe16(image + end - 4 * (entry + 1) + 2));
            if (offset < 0 || offset > directoryStart) return false;
        }
    }
    return true;
}

}  // namespace

std::int16_t ssLoadTemplate(const char* path, const char* key) {
    std::uint8_t* image = nullptr;
    std::uint32_t size = 0;
    // The clump is searched before the directory file.
    if (ClumpFindEntry(&SuperShapeClump, key)) {
        size = ClumpEntrySize();
        image = static_cast<std::uint8_t*>(ssAlloc(size));
        ClumpReadEntry(image);
    } else {
        size = dosFileSize(path);
        if (size == 0) {
            FatalError("ss: file %s not found", path);
            return -1;
        }
        image = static_cast<std::uint8_t*>(ssAlloc(size));
        if (!dosLoadFile(path, image, size)) {
            std::free(image);
            FatalError("ss: file %s not found", path);
            return -1;
        }
    }
    // The slot is taken first and returned when the count reaches SS_TEMPLATE_SLOTS, so the
    // highest slot handed out is SS_TEMPLATE_SLOTS - 2.
    std::int32_t slotIndex = TemplateCount++;
    if (TemplateCount >= SS_TEMPLATE_SLOTS) {
        --TemplateCount;
        std::free(image);
        FatalError("ss: toomany");
        return -1;
    }
    TemplateSlot& slot = TemplateSlots[slotIndex];
    slot = TemplateSlot{};
    std::strncpy(slot.name, key, 8);
    slot.nameHash = NameHashFn(key);
    slot.image = image;
    slot.size = size;
    slot.useCount = 0;
    slot.blockDirectoryEnd = -1;
    // Checked before blockDirectoryEnd is set, so ssFindBlock can trust the directory's count and
    // bounds.
    if (!imageShapeIsSound(image, size)) corruptTemplate(slot);
    // The offset of the block count, or -1 for an image without blocks.
    if (image[SSD_FORMAT_FLAGS] & SS_FORMAT_BLOCKS) slot.blockDirectoryEnd = static_cast<std::int32_t>(size - 2);
    return static_cast<std::int16_t>(slotIndex);
}

void ssPartShapeMissing(const char* templateName, int n) {
    FatalError("ss: '%s' asks for shape %d and ssinfo.fn names %d", templateName, n, ssShapeNameCount());
}

// out is left unchanged when n names no shape.
void ssLoadPartShape(std::int16_t* out, int n) {
    if (n < 0 || n >= ssShapeNameCount()) {
        std::uint16_t index = SsContext.instance ? readLe16(SsContext.instance + SSI_TEMPLATE) : 0;
        ssPartShapeMissing(index > 0 && index < TemplateCount ? TemplateSlots[index].name : "?", n);
        return;
    }
    *out = LoadShape(shapeNames[static_cast<std::size_t>(n)].c_str());
}

// Entries are read from the end of the directory, so the first matching id there wins. A block's
// size runs from its offset to the start of the directory: with the directory starting at 86 and
// an offset of 40, the size is 46. *size stays 0 when nothing is found.
std::uint8_t* ssFindBlock(std::int16_t handle, int id, std::size_t* size) {
    if (size) *size = 0;
    TemplateSlot& slot = templateOf(handle, "ss: ssFindBlock supershape is corrupt");
    if (slot.blockDirectoryEnd < 0) return nullptr;
    const std::uint8_t* image = slot.image;
    std::int32_t end = slot.blockDirectoryEnd;
    std::int16_t count = static_cast<std::int16_t>(readLe16(image + end));
    std::int32_t directoryStart = end - 4 * count;
    for (std::int32_t entry = 0; entry < count; ++entry) {
        const std::uint8_t* at = image + end - 4 * (entry + 1);
        if (static_cast<std::int16_t>(readLe16(at)) != id) continue;
        std::int16_t offset = static_cast<std::int16_t>(readLe16(at + 2));
        if (offset < 0 || offset > directoryStart) corruptTemplate(slot);
        if (size) *size = static_cast<std::size_t>(directoryStart - offset);
        return slot.image + offset;
    }
    return nullptr;
}

std::uint8_t* ssFindNamedBlock(const char* name, std::int16_t handle, std::size_t* size) {
    if (size) *size = 0;
    // Under the test redirect the instances are the fake's, without templates.
    if (SsCallRedirect) return nullptr;
    const std::int16_t id = ssGetBlockId(name);
    if (id == 0) return nullptr;
    return ssFindBlock(handle, id, size);
}

// The sequence table follows the point table of 6 bytes per point.
std::uint8_t* ssGetSequenceTable(std::int16_t handle) {
    TemplateSlot& slot = templateOf(handle, "ss: ssGetSequenceTable supershape is corrupt");
    return slot.image + SSD_POINTS + 6 * slot.image[SSD_POINT_COUNT];
}

TemplateSlot& ssInstanceTemplate(std::int16_t handle) {
    return templateOf(handle, "ss: ssInstanceTemplate supershape is corrupt");
}

std::int16_t ssGetAbsMaxHeight(std::int16_t handle) {
    return templateOf(handle, "ss: ssGetAbsMaxHeight supershape is corrupt").absMaxHeight;
}

// ---- instances -----------------------------------------------------------------------

namespace {

// Instance blocks carry one leading byte that says where the record starts
// (1 or 2 bytes in), chosen so that the locals, after 9 + 65 x parts bytes of
// record, lie at an even address for ssGetLocalPtr's 16-bit pointers.
std::size_t recordStart(int partCount) {
    // With 9 + 65 x parts: 1 part gives 74, so the record starts at 2 and the locals at 76; 2
    // parts give 139, a start of 1, and locals at 140.
    return (SS_INSTANCE_HEADER + SS_PART_BYTES * partCount) % 2 == 1 ? 1 : 2;
}

// Only the offset byte and the template index are written here; sequence 0 sets up the rest of the
// record.
std::int16_t newInstance(std::int16_t templateIndex) {
    const std::uint8_t* image = TemplateSlots[templateIndex].image;
    std::size_t record = ssInstanceSize(image);
    std::size_t start = recordStart(image[SSD_PART_COUNT]);
    EmmHandle handle = emmAlloc(record + start);
    auto* block = static_cast<std::uint8_t*>(emmGetAdr(handle));
    block[0] = static_cast<std::uint8_t>(start);
    writeLe16(block + start + SSI_TEMPLATE, static_cast<std::uint16_t>(templateIndex));
    return static_cast<std::int16_t>(handle);
}

// The context fields that running code replaces and ssRunSequence restores.
struct SavedContext {
    std::int16_t handle;
    std::uint8_t* instance;
    std::uint8_t* image;
    SavedContext() : handle(SsContext.handle), instance(SsContext.instance), image(SsContext.image) {}
    ~SavedContext() {
        SsContext.handle = handle;
        SsContext.instance = instance;
        SsContext.image = image;
    }
    SavedContext(const SavedContext&) = delete;
    SavedContext& operator=(const SavedContext&) = delete;
};

}  // namespace

std::uint8_t* ssInstanceRecord(std::int16_t handle) {
    auto* block = static_cast<std::uint8_t*>(emmGetAdr(static_cast<EmmHandle>(handle)));
    if (block == nullptr) {
        FatalError("ss: instance %d is not loaded", handle);
        std::abort();
    }
    // The first byte of the block gives the record's offset.
    return block + block[0];
}

// The record alone: the leading offset byte is added by newInstance.
std::size_t ssInstanceSize(const std::uint8_t* image) {
    return SS_INSTANCE_HEADER + SS_PART_BYTES * static_cast<std::size_t>(image[SSD_PART_COUNT]) +
           image[SSD_LOCALS_SIZE];
}

// Sets all three context fields together, so instance and image always belong to the same handle.
void ssMakeCurrent(std::int16_t handle) {
    std::uint8_t* record = ssInstanceRecord(handle);
    std::uint16_t index = readLe16(record + SSI_TEMPLATE);
    if (index == 0 || index >= TemplateCount) {
        FatalError("ss: instance %d is corrupt", handle);
        return;
    }
    SsContext.handle = handle;
    SsContext.instance = record;
    SsContext.image = TemplateSlots[index].image;
}

std::int16_t ssLoad(const char* name) { return ssLoadOriented(name, 0); }

std::int16_t ssLoadOriented(const char* name, int rotation) {
    if (SsCallRedirect) return SsCallRedirect->load(name);
    if (rotation != 0) {
        FatalError("supers: rotations not allowed");
        return -1;
    }
    char key[9];
    ssMakeKey(name, key);
    std::int16_t index = ssFindTemplate(key);
    // Loaded from the directory as the key plus ".SSD".
    if (index < 0) index = ssLoadTemplate((std::string(supershapeDirectory) + key + ".SSD").c_str(), key);
    TemplateSlot& slot = TemplateSlots[index];
    ++slot.useCount;
    std::uint8_t* image = slot.image;
    if ((image[SSD_FORMAT_FLAGS] & SS_FORMAT_CURRENT) != SS_FORMAT_CURRENT) {
        FatalError("ss: supershape '%s' needs recompiling", name);
        return -1;
    }
    std::int16_t handle;
    // One instance serves the template: its handle is stored in the image, -1 means none yet, and
    // later loads return it without running sequence 0.
    if (image[SSD_TEMPLATE_FLAGS] & SS_TEMPLATE_SHARED) {
        std::int16_t shared = static_cast<std::int16_t>(readLe16(image + SSD_SHARED_HANDLE));
        if (shared != -1) return shared;
        handle = newInstance(index);
        writeLe16(image + SSD_SHARED_HANDLE, static_cast<std::uint16_t>(handle));
    } else {
        handle = newInstance(index);
    }
    // Sequence 0 sets the instance up; SS_CHANGED is cleared afterwards, so the new instance
    // starts unchanged.
    ssRunSequence(handle, 0);
    std::uint8_t* record = ssInstanceRecord(handle);
    record[SSI_FLAGS] = static_cast<std::uint8_t>(record[SSI_FLAGS] & ~SS_CHANGED);
    return handle;
}

namespace {
// The template slot of a live instance, 0 for none (or under SsCallRedirect).
std::uint16_t liveTemplate(std::int16_t handle) {
    if (handle < 0 || SsCallRedirect || !emmHandleLive(static_cast<EmmHandle>(handle))) return 0;
    const auto* block = static_cast<const std::uint8_t*>(emmGetAdr(static_cast<EmmHandle>(handle)));
    if (!block) return 0;
    const std::uint16_t index = readLe16(block + block[0] + SSI_TEMPLATE);
    return index < TemplateCount ? index : 0;
}
}  // namespace

// Under the redirect every non-negative handle counts as live. The name is compared in key form,
// so "TANK.SSD" matches a template named "tank".
bool ssIsLiveInstance(std::int16_t handle, const char* name) {
    if (handle < 0) return false;
    if (SsCallRedirect) return true;
    const std::uint16_t index = liveTemplate(handle);
    if (index == 0) return false;
    char key[9];
    ssMakeKey(name, key);
    return std::strcmp(TemplateSlots[index].name, key) == 0;
}

const char* ssInstanceName(std::int16_t handle) {
    const std::uint16_t index = liveTemplate(handle);
    return index ? TemplateSlots[index].name : "";
}

// The instance's template use count drops, the instance is unlinked and its debris is released
// before its block is freed.
void ssUnload(std::int16_t handle) {
    if (SsCallRedirect) {
        SsCallRedirect->unload(handle);
        return;
    }
    TemplateSlot& slot = templateOf(handle, "ss: ssUnload shape is corrupt");
    --slot.useCount;
    if (SsContext.linked == handle) SsContext.linked = -1;
    ssReleaseDebris(handle);
    if (slot.image[SSD_TEMPLATE_FLAGS] & SS_TEMPLATE_SHARED) {
        // One block serves every instance: it goes with the last release.
        if (slot.useCount > 0) return;
        // No shared instance remains, so the next load makes a new one.
        writeLe16(slot.image + SSD_SHARED_HANDLE, 0xFFFF);
    }
    // The context must not keep pointing into the freed block.
    if (SsContext.handle == handle) {
        SsContext.handle = -1;
        SsContext.instance = nullptr;
        SsContext.image = nullptr;
    }
    emmFree(static_cast<EmmHandle>(handle));
}

// A sequence table entry holds a word offset from that entry: an entry at 40 holding 5 starts code
// at 50. An n out of range runs nothing, and the context is restored either way.
void ssRunSequence(std::int16_t handle, int n) {
    if (SsCallRedirect) {
        SsCallRedirect->runSequence(handle, n);
        return;
    }
    SavedContext saved;
    ssMakeCurrent(handle);
    const std::uint8_t* image = SsContext.image;
    if (n < 0 || n >= image[SSD_SEQUENCE_COUNT]) return;
    std::int32_t entry = SSD_POINTS + 6 * image[SSD_POINT_COUNT] + 2 * n;
    std::int16_t value = static_cast<std::int16_t>(readLe16(image + entry));
    ssInterpret(entry + 2 * value);
}

// code must point into the instance's template image: it is passed on as an offset from the
// image's start.
void ssRunCode(std::int16_t handle, const std::uint8_t* code) {
    SavedContext saved;
    ssMakeCurrent(handle);
    ssInterpret(static_cast<std::int32_t>(code - SsContext.image));
}

// Clears each part's channel counters (2 bytes each) and values, then reruns sequence 0; the
// handle stays current afterwards.
void ssReset(std::int16_t handle) {
    if (SsCallRedirect) {
        SsCallRedirect->reset(handle);
        return;
    }
    ssMakeCurrent(handle);
    const std::uint8_t* image = SsContext.image;
    if (image[SSD_FORMAT_FLAGS] & SS_FORMAT_CHANNELS) {
        for (int part = 0; part < image[SSD_PART_COUNT]; ++part) {
            std::uint8_t* record = SsContext.instance + SS_INSTANCE_HEADER + SS_PART_BYTES * part;
            std::memset(record + SSP_CHANNEL_PC, 0, 2 * SS_CHANNELS);
            std::memset(record + SSP_CHANNEL_VALUE, 0, SS_CHANNELS);
        }
    }
    ssRunSequence(handle, 0);
}

// The handle stays current; it is animated only on a slow tick.
void ssSetCurrent(std::int16_t handle, std::int16_t x, std::int16_t y, std::int16_t z) {
    ssMakeCurrent(handle);
    SsContext.position[0] = x;
    SsContext.position[1] = y;
    SsContext.position[2] = z;
    if (SlowTickFlag) ssAnimate();
}

// Sets instance and image but not handle. Locals follow the part records, and n must satisfy 2n +
// 2 <= the locals size: a size of 6 allows n from 0 to 2.
std::int16_t* ssGetLocalPtr(std::int16_t handle, int n) {
    std::uint8_t* record = ssInstanceRecord(handle);
    std::uint16_t index = readLe16(record + SSI_TEMPLATE);
    if (index == 0 || index >= TemplateCount) {
        FatalError("ss: instance %d is corrupt", handle);
        return nullptr;
    }
    SsContext.instance = record;
    SsContext.image = TemplateSlots[index].image;
    const std::uint8_t* image = SsContext.image;
    if (n < 0 || 2 * n + 2 > image[SSD_LOCALS_SIZE]) corruptTemplate(TemplateSlots[index]);
    std::uint8_t* local = record + SS_INSTANCE_HEADER + SS_PART_BYTES * image[SSD_PART_COUNT] + 2 * n;
    return reinterpret_cast<std::int16_t*>(local);
}

// Gives 0 when the template has no channels or when part or var is out of range; the handle stays
// current either way.
std::uint8_t ssGetPartVar(std::int16_t handle, int part, int var) {
    ssMakeCurrent(handle);
    const std::uint8_t* image = SsContext.image;
    if (!(image[SSD_FORMAT_FLAGS] & SS_FORMAT_CHANNELS) || part < 0 || part >= image[SSD_PART_COUNT] || var < 0 ||
        var >= SS_CHANNELS)
        return 0;
    return SsContext.instance[SS_INSTANCE_HEADER + SS_PART_BYTES * part + SSP_CHANNEL_VALUE + var];
}

int ssIsFinished(std::int16_t handle) { return (ssInstanceRecord(handle)[SSI_FLAGS] & SS_FINISHED) ? 1 : 0; }

void ssSetAngles(std::int16_t handle, std::int16_t pitch, std::int16_t heading, std::int16_t roll) {
    std::uint8_t* record = ssInstanceRecord(handle);
    writeLe16(record + SSI_PITCH, static_cast<std::uint16_t>(pitch));
    writeLe16(record + SSI_HEADING, static_cast<std::uint16_t>(heading));
    writeLe16(record + SSI_ROLL, static_cast<std::uint16_t>(roll));
}

// out needs 4 entries: 0, then pitch, heading and roll.
void ssGetAngles(std::int16_t* out, std::int16_t handle) {
    const std::uint8_t* record = ssInstanceRecord(handle);
    out[0] = 0;
    out[1] = static_cast<std::int16_t>(readLe16(record + SSI_PITCH));
    out[2] = static_cast<std::int16_t>(readLe16(record + SSI_HEADING));
    out[3] = static_cast<std::int16_t>(readLe16(record + SSI_ROLL));
}

// Always 0, in line with ssLoadOriented refusing any rotation but 0.
int ssGetBaseRotation(std::int16_t) { return 0; }
