/*
 * Walks a supershape instance's named collision-area block and tests segments against the areas'
 * boxes. One file-wide AreaWalk holds the instance, its template slot, the current entry and the
 * last box list and hit. ssSelectAreas loads it, ssNextArea steps by each entry's length word, and
 * the damage, box and hit queries read the current entry through it, so they refer to whichever
 * select or hit test ran last. Every read of the image is bounds-checked and a bad offset ends in
 * corrupt(). A hit test moves the segment into the instance's frame and stops at the first box
 * entered, leaving that area current for the damage and centre queries.
 */
#include "sim/chkcol.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/bytes.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "gui/segrect.h"
#include "render/ss.h"
#include "sim/terrain.h"

// Written by SetCurrentSegmentFine and read only by the fine hit test.
std::int32_t CurrentSegmentFine[6] = {};

namespace {

// An entry shorter than these seven header words is corrupt; inline boxes start right after them.
constexpr int ENTRY_WORDS = 7;  // length, number, local index, four code offsets
// Seven 16-bit words. Dividing the image size by this bounds how many boxes a list can hold.
constexpr int BOX_BYTES = 14;

// Holds at most 31 characters; a longer name is cut.
char selectedBlock[32] = "";

// The walk: the instance, its template image, the current entry and the box
// lists walked and hit last. Byte offsets into the image; -1 for none.
struct AreaWalk {
    std::int16_t instance = -1;
    const TemplateSlot* slot = nullptr;
    std::uint8_t* record = nullptr;  // the instance record
    std::int32_t blockEnd = 0;       // entries lie before this offset
    std::int32_t entry = -1;
    std::int32_t firstBox = -1;      // first box of the list walked last
    std::int32_t hitBox = -1;
    std::int32_t boxSteps = 0;
    int hitTurn = 0;                 // quarter turn of the last hit
    bool hitMobile = false;          // the last hit was on a freely rotated instance
};
// Scratch state for the game thread. Any select or hit test overwrites it.
AreaWalk walk;

[[noreturn]] void corrupt() {
    // Names the walk's template, or an empty name when no template is set.
    FatalError("ss: '%s' is corrupt", walk.slot ? walk.slot->name : "");
    std::abort();  // the reporter does not return
}

std::int16_t wordAt(std::int32_t at) {
    // The unsigned sum keeps a large offset from overflowing before the size check. The word must
    // lie wholly inside the image.
    if (at < 0 || static_cast<std::uint32_t>(at) + 2 > walk.slot->size) corrupt();
    return static_cast<std::int16_t>(readLe16(walk.slot->image + at));
}

// Meaningful only while an entry is current.
std::int16_t entryWord(int n) { return wordAt(walk.entry + 2 * n); }

// The instance's local word n, checked against the template's locals.
std::uint8_t* localWord(int n) {
    // Locals follow the instance header and the per-part data. Local n needs a locals size of at
    // least 2n+2 bytes: for example, n = 3 needs 8.
    const std::uint8_t* image = walk.slot->image;
    if (n < 0 || 2 * n + 2 > image[SSD_LOCALS_SIZE]) corrupt();
    return walk.record + SS_INSTANCE_HEADER + SS_PART_BYTES * image[SSD_PART_COUNT] + 2 * n;
}

// Index of the current area's two local words, or -1 without local state.
int areaLocals() {
    if (walk.entry < 0) return -1;
    const std::int16_t index = entryWord(2);
    if (index < 0) return -1;
    // Checking the second word also proves the first, so damage and box-list words are both
    // addressable.
    localWord(index + 1);  // both words must lie within the locals
    return index;
}

// Makes the entry at `at` current: 1 for an area, 0 at the block's end.
int loadEntry(std::int32_t at) {
    // The length word itself must lie inside the block.
    if (at < 0 || at + 2 > walk.blockEnd) corrupt();
    const std::int16_t length = static_cast<std::int16_t>(readLe16(walk.slot->image + at));
    if (length == 0) {
        walk.entry = -1;
        return 0;
    }
    // A non-zero length needs all seven header words inside the block.
    if (length < ENTRY_WORDS || at + 2 * ENTRY_WORDS > walk.blockEnd) corrupt();
    walk.entry = at;
    return 1;
}

std::int32_t checkedBox(std::int32_t at) {
    // All 14 bytes of the box must fit in the image.
    if (at < 0 || static_cast<std::uint32_t>(at) + BOX_BYTES > walk.slot->size) corrupt();
    return at;
}

bool isMobile(int turn) {
    // A quarter turn takes precedence: only turn 0 with any non-zero angle counts as freely
    // rotated.
    if (turn != 0) return false;
    const std::uint8_t* r = walk.record;
    return readLe16(r + SSI_PITCH) != 0 || readLe16(r + SSI_HEADING) != 0 || readLe16(r + SSI_ROLL) != 0;
}

std::int32_t wrapSub32(std::int32_t a, std::int32_t b) {
    // Subtracting through unsigned wraps instead of overflowing a signed int.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t wrapSub16(std::int32_t a, std::int32_t b) {
    // Keeps the low 16 bits and sign-extends them: 0x7FFF - (-1) gives -32768.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)));
}
std::int32_t negate32(std::int32_t v) { return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)); }

// Turns (x, z) into the instance's frame by a quarter-turn code.
void turnIn(int turn, std::int32_t& x, std::int32_t& z) {
    // Both outputs depend on the old pair. For example, turn 1 sends (3, 5) to (-5, 3).
    const std::int32_t ox = x, oz = z;
    switch (turn) {
    case 1: x = negate32(oz); z = ox; break;
    case 2: x = negate32(ox); z = negate32(oz); break;
    case 3: x = oz; z = negate32(ox); break;
    default: break;
    }
}

// The three projections of a segment against a box, by the edge-exclusive
// rectangle test.
bool segmentHitsBox(const std::int32_t a[3], const std::int32_t b[3], const std::int32_t lo[3], const std::int32_t hi[3]) {
    // A segment whose bounds lie wholly beyond a face cannot cross the box:
    // most segments miss most boxes, and this answers them before the three
    // projections (a bound touching the face is left to them).
    for (int i = 0; i < 3; ++i)
        if (std::max(a[i], b[i]) < std::min(lo[i], hi[i]) || std::min(a[i], b[i]) > std::max(lo[i], hi[i]))
            return false;
    // The segment is projected onto the x-z, x-y and z-y planes in turn. It must cross all three
    // rectangles, and the first miss ends the test.
    SegmentRect = {lo[0], hi[0], hi[2], lo[2]};
    if (!SegmentCrossesRect(a[0], a[2], b[0], b[2])) return false;
    SegmentRect = {lo[0], hi[0], hi[1], lo[1]};
    if (!SegmentCrossesRect(a[0], a[1], b[0], b[1])) return false;
    SegmentRect = {lo[2], hi[2], hi[1], lo[1]};
    return SegmentCrossesRect(a[2], a[1], b[2], b[1]) != 0;
}

}  // namespace

void ssSelectAreaBlock(const char* name) {
    std::strncpy(selectedBlock, name, sizeof selectedBlock - 1);
    // strncpy writes no terminator when the name fills the buffer, so one is forced.
    selectedBlock[sizeof selectedBlock - 1] = '\0';
}

const char* ssSelectedAreaBlock() { return selectedBlock; }

int ssSelectAreas(std::int16_t instance) {
    // Cleared first, so a failed lookup leaves no area current.
    walk.entry = -1;
    std::size_t size = 0;
    std::uint8_t* block = ssFindNamedBlock(selectedBlock, instance, &size);
    if (!block) return 0;
    std::uint8_t* record = ssInstanceRecord(instance);
    // The record's template index picks the slot whose image holds the block.
    const TemplateSlot& slot = TemplateSlots[readLe16(record + SSI_TEMPLATE)];
    walk.instance = instance;
    walk.slot = &slot;
    walk.record = record;
    const std::int32_t start = static_cast<std::int32_t>(block - slot.image);
    // Entries are checked against this end rather than against the whole image.
    walk.blockEnd = start + static_cast<std::int32_t>(size);
    return loadEntry(start);
}

void ssEndAreaWalk() { walk = AreaWalk{}; }

int ssNextArea() {
    if (walk.entry < 0) return 0;
    // Steps by the length in words: a 9-word entry at byte 100 leads to the entry at byte 118.
    return loadEntry(walk.entry + 2 * entryWord(0));
}

std::int16_t ssGetAreaNumber() { return walk.entry < 0 ? 0 : entryWord(1); }

std::int16_t ssGetAreaDamage() {
    const int locals = areaLocals();
    if (locals < 0) return 0;
    return static_cast<std::int16_t>(readLe16(localWord(locals)));
}

// The outputs are left untouched when 0 is returned.
int ssGetAreaWords(std::int16_t* out1, std::int16_t* out2, std::int16_t* out3) {
    if (walk.entry < 0) return 0;
    *out1 = entryWord(1);
    *out2 = entryWord(3);
    *out3 = entryWord(4);
    return 1;
}

std::int32_t ssFirstAreaBox() {
    walk.firstBox = -1;
    walk.boxSteps = 0;
    if (walk.entry < 0) return -1;
    const int locals = areaLocals();
    std::int32_t at;
    if (locals < 0) {
        // An entry of 14 words is the 7 header words plus one inline box.
        if (entryWord(0) <= ENTRY_WORDS) return -1;  // no inline boxes
        at = walk.entry + 2 * ENTRY_WORDS;
    } else {
        // The second local is a word index, doubled into a byte offset: 50 gives byte 100.
        at = 2 * static_cast<std::int32_t>(static_cast<std::int16_t>(readLe16(localWord(locals + 1))));
    }
    walk.firstBox = checkedBox(at);
    return walk.firstBox;
}

std::int32_t ssNextAreaBox(std::int32_t box) {
    if (box < 0) return -1;
    // Word 6, at byte 12, holds the offset to the next box.
    const std::int16_t next = wordAt(box + 12);
    if (next == -1) return -1;
    // A list longer than the boxes the image can hold runs in a loop.
    if (++walk.boxSteps > static_cast<std::int32_t>(walk.slot->size / BOX_BYTES)) corrupt();
    // The offset is in words from this box: 7 gives box + 14, the box right after it.
    return checkedBox(box + 2 * next);
}

CollisionBox ssReadAreaBox(std::int32_t box) {
    CollisionBox b{};
    std::int16_t* fields[7] = {&b.x1, &b.y1, &b.z1, &b.x2, &b.y2, &b.z2, &b.next};
    for (int i = 0; i < 7; ++i) *fields[i] = wordAt(box + 2 * i);
    return b;
}

int ssSetAreaDamageAndNext(std::int16_t value) {
    const int locals = areaLocals();
    // The value is stored unclamped. An area without locals is only stepped past.
    if (locals >= 0) writeLe16(localWord(locals), static_cast<std::uint16_t>(value));
    return ssNextArea();
}

void ssReplaceAreaBoxes(std::int16_t wordIndex) {
    if (walk.entry < 0) {
        FatalError("no collision area to replace");
        return;
    }
    const int locals = areaLocals();
    if (locals >= 0) writeLe16(localWord(locals + 1), static_cast<std::uint16_t>(wordIndex));
}

// Weak: the campaign's and the ground units' tests replace it with fakes.
__attribute__((weak)) int ssDamageCollision(int amount) {
    if (amount < 0) {
        FatalError("ssDamageCollision: amount < 0");
        return 1;
    }
    const int locals = areaLocals();
    if (locals < 0) return 1;
    std::uint8_t* damage = localWord(locals);
    const int old = static_cast<std::int16_t>(readLe16(damage));
    // The sum is formed in 64 bits so a huge amount cannot overflow before the cap at 100.
    const int sum = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(old) + amount, 100));
    writeLe16(damage, static_cast<std::uint16_t>(sum));
    // Only the code of the quarter reached runs. For example, 20 + 60 = 80 moves from quarter 0 to
    // quarter 3, which runs word 5 (75-99) and skips the 25-49 and 50-74 code. A change within one
    // quarter runs nothing.
    const int quarter = sum / 25;
    if (old / 25 != quarter && quarter >= 1 && quarter <= 4) {
        const std::int32_t word = walk.entry + 2 * (2 + quarter);
        // Code offsets are in words from the offset word itself.
        const std::int32_t code = word + 2 * static_cast<std::int32_t>(wordAt(word));
        if (code < 0 || static_cast<std::uint32_t>(code) + 2 > walk.slot->size) corrupt();
        ssRunCode(walk.instance, walk.slot->image + code);
    }
    return sum == 100 ? 1 : 0;
}

void SetCurrentSegmentFine(std::int32_t x1, std::int32_t y1, std::int32_t z1, std::int32_t x2, std::int32_t y2,
                           std::int32_t z2) {
    const std::int32_t v[6] = {x1, y1, z1, x2, y2, z2};
    std::memcpy(CurrentSegmentFine, v, sizeof v);
    // The 8-foot copy lets terrain queries see the same segment.
    SetCurrentSegment(x1 >> 8, y1 >> 8, z1 >> 8, x2 >> 8, y2 >> 8, z2 >> 8);
}

int SegmentHitsAreasTurned(std::int16_t instance, std::int32_t x, std::int32_t y, std::int32_t z, int quarterTurn,
                           bool fine) {
    // A missing block counts as a miss.
    if (!ssSelectAreas(instance)) return 0;
    const std::int32_t at[3] = {x, y, z};
    std::int32_t ends[2][3];
    // Both ends are taken relative to the instance position. The short form keeps only 16 bits of
    // each difference.
    for (int e = 0; e < 2; ++e)
        for (int i = 0; i < 3; ++i)
            ends[e][i] = fine ? wrapSub32(CurrentSegmentFine[3 * e + i], at[i])
                              : wrapSub16(CurrentSegmentShort[3 * e + i], at[i]);
    const bool mobile = isMobile(quarterTurn);
    if (mobile) {
        const std::uint8_t* r = walk.record;
        // A freely rotated instance is rotated by its three angles rather than by a quarter turn.
        SetCurrentMatrix(3, static_cast<Angle>(readLe16(r + SSI_PITCH)), static_cast<Angle>(readLe16(r + SSI_HEADING)),
                         static_cast<Angle>(readLe16(r + SSI_ROLL)));
        for (auto& end : ends) {
            IntVector out{};
            if (fine) {
                TransformByCurrentMatrix64(out, end[0], end[1], end[2]);
            } else {
                // 16.16 results: the whole 8-foot units.
                TransformByCurrentMatrix(out, end[0], end[1], end[2]);
                out = {out.x >> 16, out.y >> 16, out.z >> 16};
            }
            end[0] = out.x;
            end[1] = out.y;
            end[2] = out.z;
        }
    } else {
        // A quarter turn changes x and z only. Height is unaffected.
        for (auto& end : ends) turnIn(quarterTurn, end[0], end[2]);
    }
    // Fine ends are in world units and boxes in 8-foot units, so the boxes are scaled by 256.
    const std::int32_t scale = fine ? 256 : 1;
    // The first area is already current from ssSelectAreas, so the loop tests before advancing.
    do {
        for (std::int32_t box = ssFirstAreaBox(); box >= 0; box = ssNextAreaBox(box)) {
            const CollisionBox b = ssReadAreaBox(box);
            const std::int32_t lo[3] = {b.x1 * scale, b.y1 * scale, b.z1 * scale};
            const std::int32_t hi[3] = {b.x2 * scale, b.y2 * scale, b.z2 * scale};
            if (segmentHitsBox(ends[0], ends[1], lo, hi)) {
                // The hit area stays current, and firstBox is its list, for GetHitAreaCentre,
                // PointInHitAreaBoxes and ssDamageCollision.
                walk.hitBox = box;
                walk.hitTurn = quarterTurn;
                walk.hitMobile = mobile;
                return 1;
            }
        }
    } while (ssNextArea());
    // After a miss the walk has run past the block end and no area is current.
    return 0;
}

int SegmentHitsAreas(std::int16_t instance, std::int32_t x, std::int32_t y, std::int32_t z) {
    return SegmentHitsAreasTurned(instance, x, y, z, ssGetBaseRotation(instance), false);
}

int SegmentHitsAreasFine(std::int16_t instance, std::int32_t x, std::int32_t y, std::int32_t z) {
    return SegmentHitsAreasTurned(instance, x, y, z, ssGetBaseRotation(instance), true);
}

// Weak: the ground units' tests, whose units have no shapes, replace it.
__attribute__((weak)) int PointInCollisionAreas(std::int16_t instance, const IntVector& at, const IntVector& point) {
    // The caller's segment is restored after the zero-length test.
    const SegmentRecord saved = CurrentSegment;
    SetCurrentSegment(point.x, point.y, point.z, point.x, point.y, point.z);
    const int hit = SegmentHitsAreas(instance, at.x, at.y, at.z);
    SetCurrentSegment(saved.startX, saved.startY, saved.startZ, saved.endX, saved.endY, saved.endZ);
    return hit;
}

void GetHitAreaCentre(std::int16_t, std::int16_t out[3]) {
    if (walk.hitMobile) {
        FatalError("chkcol: can't get center of mobile collision area");
        return;
    }
    // Zeroed first, so the early return yields the origin.
    out[0] = out[1] = out[2] = 0;
    if (walk.hitBox < 0 || !walk.slot) return;
    const CollisionBox b = ssReadAreaBox(walk.hitBox);
    // Integer halves truncate toward zero: box -3..0 gives centre -1.
    const std::int32_t cx = (b.x1 + b.x2) / 2, cy = (b.y1 + b.y2) / 2, cz = (b.z1 + b.z2) / 2;
    std::int32_t x = cx, z = cz;
    // This inverts turnIn. turnIn turn 1 maps (x, z) to (-z, x), and this case maps it back.
    switch (walk.hitTurn) {
    case 1: x = cz; z = -cx; break;
    case 2: x = -cx; z = -cz; break;
    case 3: x = -cz; z = cx; break;
    default: break;
    }
    out[0] = static_cast<std::int16_t>(x);
    out[1] = static_cast<std::int16_t>(cy);
    out[2] = static_cast<std::int16_t>(z);
}

std::int32_t GetHitAreaMinExtent() {
    if (walk.hitBox < 0 || !walk.slot) return 0;
    const CollisionBox b = ssReadAreaBox(walk.hitBox);
    // Box x 0..4, y 0..10, z 2..5 gives 3.
    return std::min({std::abs(b.x1 - b.x2), std::abs(b.y1 - b.y2), std::abs(b.z1 - b.z2)});
}

int PointInHitAreaBoxes(std::int32_t x, std::int32_t z) {
    // Bounds are inclusive here, unlike the edge-exclusive segment test.
    if (walk.firstBox < 0 || !walk.slot) return 0;
    std::int32_t steps = 0;
    for (std::int32_t box = walk.firstBox; box >= 0;) {
        const CollisionBox b = ssReadAreaBox(box);
        if (b.x1 <= x && x <= b.x2 && b.z1 <= z && z <= b.z2) return 1;
        if (b.next == -1) break;
        // The same loop guard as ssNextAreaBox.
        if (++steps > static_cast<std::int32_t>(walk.slot->size / BOX_BYTES)) corrupt();
        box = checkedBox(box + 2 * b.next);
    }
    return 0;
}
