/*
 * Caches textures in back-end slots grouped by kind, each group being a first-last range of
 * TexmgrSlots. texmgrUseTexture finds the current texture id through TexmgrLookup, and
 * texmgrUseRect matches rectangle cuts by page and packed key. On a miss, both evict the group's
 * least-used slot and have it filled. A slot's age is its usage history: each use shifts it right
 * and ORs in TEXMGR_USED, and texmgrAgeSlots halves it. texmgrInit clears all state, installs the
 * back end's operations, binds its records, runs its init, then resets.
 */
#include "hwacl/texmgr.h"

#include <cstring>

#include "core/fatal.h"
#include "hwacl/glide.h"

TexmgrSlot TexmgrSlots[TEXMGR_SLOTS]{};
TexmgrGroup TexmgrGroups[TEXMGR_KINDS]{};
TexmgrSlot* TexmgrLookup[TEXMGR_LOOKUP_ENTRIES]{};
TexmgrSlot* TexmgrCurrentSlot = nullptr;
TexmgrOperations TexmgrFunctions{};
TexmgrCurrentRecord TexmgrCurrent{};

namespace {

// Kind 4 (rectangles) is variant 1, kind 8 (alpha) variant 2, the rest 0:
// kinds 1 and 3 share an entry per texture id.
constexpr std::uint8_t variantOfKind[TEXMGR_KINDS] = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};

// Keeps the earlier history shifted right and adds TEXMGR_USED; texmgrLeastUsed evicts the
// smallest age.
void markUsed(TexmgrSlot& slot) { slot.age = (slot.age >> 1) | TEXMGR_USED; }

void select() {
    if (TexmgrFunctions.select) TexmgrFunctions.select();
}

}  // namespace

void texmgrInstallFunctions(int api) {
    // API 0 leaves the installed operations as they are; any value other than 0 or 1 is fatal.
    if (api == 0) return;
    if (api != 1) {
        FatalError("texmgrInstallFunctions() - invalid API id.");
        return;
    }
    TexmgrFunctions = glideTexmgrOperations();
}

void texmgrInit(int api) {
    TexmgrCurrentSlot = nullptr;
    for (TexmgrSlot& slot : TexmgrSlots) slot = TexmgrSlot{};
    for (TexmgrGroup& group : TexmgrGroups) group = TexmgrGroup{};
    texmgrInstallFunctions(api);
    // Records come from the installed operations, so binding must follow installation; with no
    // operations every record is null.
    texmgrBindRecords();
    if (TexmgrFunctions.init) TexmgrFunctions.init();
    texmgrReset();
}

void texmgrBindRecords() {
    for (int i = TEXMGR_SLOTS - 1; i >= 0; --i)
        TexmgrSlots[i].record = TexmgrFunctions.slotRecord ? TexmgrFunctions.slotRecord(i) : nullptr;
    for (int k = TEXMGR_KINDS - 1; k >= 0; --k)
        TexmgrGroups[k].record = TexmgrFunctions.groupRecord ? TexmgrFunctions.groupRecord(k) : nullptr;
}

void texmgrReset() {
    // Clearing the lookup forgets every texture placement. Rectangle slots also lose their owner
    // and key, so no old cut matches.
    std::memset(TexmgrLookup, 0, sizeof TexmgrLookup);
    const TexmgrGroup& rects = TexmgrGroups[TEXMGR_KIND_RECT];
    for (int i = rects.first; i <= rects.last; ++i) {
        TexmgrSlots[i].owner = nullptr;
        TexmgrSlots[i].key = 0;
    }
    texmgrClearUsage();
}

void texmgrClearUsage() {
    for (TexmgrSlot& slot : TexmgrSlots) slot.age = 0;
}

void texmgrAgeSlots() {
    // Only ages above 1 are halved, so aging alone never takes an age below 1.
    for (TexmgrSlot& slot : TexmgrSlots)
        if (slot.age > 1) slot.age >>= 1;
}

void texmgrMarkDirty(const std::uint8_t* buffer) {
    for (TexmgrSlot& slot : TexmgrSlots) {
        // Only the first clamped slot that owns the buffer is flagged; its next hit through the
        // lookup reloads it.
        if (slot.type == TEXMGR_KIND_CLAMPED && slot.owner == buffer) {
            slot.dirty = 1;
            return;
        }
    }
}

TexmgrSlot& texmgrLeastUsed(const TexmgrGroup& group) {
    // On a tie the lowest index wins. The chosen slot is marked used and released through the back
    // end before the caller refills it.
    TexmgrSlot* least = &TexmgrSlots[group.first];
    for (int i = group.first + 1; i <= group.last; ++i)
        if (TexmgrSlots[i].age < least->age) least = &TexmgrSlots[i];
    least->age = TEXMGR_USED;
    if (TexmgrFunctions.release) TexmgrFunctions.release(*least);
    return *least;
}

int texmgrUseTexture(int kind) {
    if (kind < 0 || kind >= TEXMGR_KINDS) return 0;
    const TexmgrGroup& group = TexmgrGroups[kind];
    const int id = tmdGetCurrent();
    if (id < 0 || id >= TMD_SLOTS || group.last < group.first || !group.fill) return 0;
    if (!TexmgrCurrent.page || TexmgrCurrent.pageBytes < TMD_SLOT_BYTES) return 0;
    // Example: id 5 with kind 4 gives entry 5 * TEXMGR_VARIANTS + 1. Kinds 1 and 3 of id 5 share
    // one entry and therefore one slot.
    const int index = id * TEXMGR_VARIANTS + variantOfKind[kind];
    if (TexmgrSlot* slot = TexmgrLookup[index]) {
        TexmgrCurrentSlot = slot;
        markUsed(*slot);
        // A slot flagged by texmgrMarkDirty is reloaded once, on its next hit.
        if (slot->dirty) {
            if (slot->reload) slot->reload(*slot);
            slot->dirty = 0;
        }
        select();
        return 1;
    }
    TexmgrSlot& slot = texmgrLeastUsed(group);
    TexmgrCurrentSlot = &slot;
    slot.dirty = 0;
    // The entry that named the slot's old texture goes (only while it still
    // names this slot: a reset may have let the id move elsewhere).
    if (slot.lookupIndex != -1 && TexmgrLookup[slot.lookupIndex] == &slot) TexmgrLookup[slot.lookupIndex] = nullptr;
    TexmgrLookup[index] = &slot;
    slot.lookupIndex = index;
    // The owner is recorded for texmgrMarkDirty to match later.
    slot.owner = TexmgrCurrent.page;
    slot.ownerBytes = TexmgrCurrent.pageBytes;
    group.fill(slot);
    return 1;
}

int texmgrUseRect() {
    const TexmgrGroup& group = TexmgrGroups[TEXMGR_KIND_RECT];
    const TexmgrCurrentRecord& rect = TexmgrCurrent;
    if (!rect.page || group.last < group.first || !TexmgrFunctions.fillRect) return 0;
    // Width and height arrive in 16.16 fixed point; only their integer parts are used.
    const std::int32_t w1 = rect.widthLess1 >> 16, h1 = rect.heightLess1 >> 16;
    // The cut reads rows up to h1 - 1 and columns up to w1 - 1 of the page.
    if (w1 < 1 || h1 < 1 || static_cast<std::uint32_t>((h1 - 1) * 256 + w1) > rect.pageBytes) return 0;
    // The key packs the low bytes of u, v, w1 and h1: u=0x10, v=0x20, w1=h1=16 gives 0x10201010.
    // Together with the page, it identifies a cut.
    const std::uint32_t key = (static_cast<std::uint32_t>(rect.u) & 0xFFu) << 24 |
                              (static_cast<std::uint32_t>(rect.v) & 0xFFu) << 16 |
                              (static_cast<std::uint32_t>(w1) & 0xFFu) << 8 | (static_cast<std::uint32_t>(h1) & 0xFFu);
    for (int i = group.first; i <= group.last; ++i) {
        TexmgrSlot& slot = TexmgrSlots[i];
        if (slot.owner == rect.page && slot.key == key) {
            TexmgrCurrentSlot = &slot;
            markUsed(slot);
            select();
            return 1;
        }
    }
    TexmgrSlot& slot = texmgrLeastUsed(group);
    TexmgrCurrentSlot = &slot;
    // The key, sizes and owner are recorded only after the fill and select.
    TexmgrFunctions.fillRect();
    select();
    slot.key = key;
    slot.widthLess1 = static_cast<float>(w1);
    slot.heightLess1 = static_cast<float>(h1);
    slot.owner = rect.page;
    slot.ownerBytes = rect.pageBytes;
    return 1;
}

// Each fill wrapper runs its back-end fill if one is installed, then selects.
void texmgrFillKind1(TexmgrSlot& slot) {
    if (TexmgrFunctions.fillKind1) TexmgrFunctions.fillKind1(slot);
    select();
}

void texmgrFillKind3(TexmgrSlot& slot) {
    if (TexmgrFunctions.fillKind3) TexmgrFunctions.fillKind3(slot);
    select();
}

void texmgrFillKind8(TexmgrSlot& slot) {
    if (TexmgrFunctions.fillKind8) TexmgrFunctions.fillKind8(slot);
    select();
}

// Unlike texmgrInit, this leaves the operations empty and binds no records.
void texmgrResetForTests() {
    for (TexmgrSlot& slot : TexmgrSlots) slot = TexmgrSlot{};
    for (TexmgrGroup& group : TexmgrGroups) group = TexmgrGroup{};
    std::memset(TexmgrLookup, 0, sizeof TexmgrLookup);
    TexmgrCurrentSlot = nullptr;
    TexmgrFunctions = TexmgrOperations{};
    TexmgrCurrent = TexmgrCurrentRecord{};
}
