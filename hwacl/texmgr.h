// The hardware back end's texture manager: a cache of 80 texture slots on the
// card, in groups per texture kind, the lookup from a texture id to the slot
// that holds it, the least-recently-used choice and the per-frame ageing.
// What a slot holds on the card and how it is downloaded is the back end's,
// reached through the manager's operation table (Glide's: hwacl/glide.h,
// which also lays out the groups). Callers: hwaclStart (texmgrInit,
// texmgrClearUsage), hwaclEndScene (texmgrAgeSlots), hwaclEnterBitmap
// (texmgrMarkDirty), the time-of-day palette changes (texmgrReset) and the
// Glide polygon handlers (texmgrUseTexture, texmgrUseRect). Game thread only.
#pragma once

#include <cstdint>

#include "render/tmd.h"

constexpr int TEXMGR_SLOTS = 80;
constexpr int TEXMGR_KINDS = 17;
constexpr int TEXMGR_VARIANTS = 3;
// One entry per texture id and variant: every id of the texture-slot table,
// run-time ids included.
constexpr int TEXMGR_LOOKUP_ENTRIES = TMD_SLOTS * TEXMGR_VARIANTS;
// Texture kinds the handlers ask for.
constexpr int TEXMGR_KIND_CLAMPED = 1;
constexpr int TEXMGR_KIND_KEYED = 3;
constexpr int TEXMGR_KIND_RECT = 4;
constexpr int TEXMGR_KIND_ALPHA = 8;
// The age a used slot gets on top of its halved history.
constexpr std::uint32_t TEXMGR_USED = 0x40000000u;

struct TexmgrSlot;
using TexmgrSlotFn = void (*)(TexmgrSlot& slot);

struct TexmgrSlot {
    const std::uint8_t* owner = nullptr;  // the bitmap page whose texture it holds (null none)
    std::uint32_t ownerBytes = 0;         // bytes readable from owner
    std::uint32_t age = 0;                // usage history, larger is more recent
    TexmgrSlotFn reload = nullptr;        // downloads the slot's texture again (the back end's)
    std::uint8_t type = 0;                // group type, set by the back end
    std::uint32_t key = 0;                // rectangle slots: the packed rectangle
    float widthLess1 = 0, heightLess1 = 0;  // rectangle slots
    std::int32_t lookupIndex = -1;        // the lookup entry that names this slot, -1 none
    std::int32_t ownIndex = 0;            // 0-79
    std::int32_t dirty = 0;               // 1: download again before the next use
    void* record = nullptr;               // the back end's per-slot record
};

struct TexmgrGroup {
    std::int32_t first = 0, last = -1;  // inclusive slot range (empty: last < first)
    TexmgrSlotFn fill = nullptr;         // downloads the current texture into the slot and selects it
    void* record = nullptr;              // the back end's per-group record
};

// The back end's operations (one set per API, filled by texmgrInstallFunctions).
struct TexmgrOperations {
    void (*select)();                   // makes the current slot's texture the source
    TexmgrSlotFn fillKind8;             // downloads the current texture id's kind-8 texture
    TexmgrSlotFn release;               // gives up what a chosen slot held
    void (*fillRect)();                 // cuts the current rectangle into the current slot
    void* (*slotRecord)(int slot);      // the back end's record of slot i
    void (*init)();                     // lays out memory, groups and slots
    TexmgrSlotFn fillKind3;
    void* (*groupRecord)(int kind);
    TexmgrSlotFn fillKind1;
};

// The bitmap page and rectangle the polygon handlers make current before
// they ask for a texture: the page (its texels, rows of 256 bytes) and the
// bytes readable from it; for rectangles u and v (texel origin) and the
// width - 1 and height - 1 in 16.16.
struct TexmgrCurrentRecord {
    const std::uint8_t* page = nullptr;
    std::uint32_t pageBytes = 0;
    std::int32_t u = 0, v = 0;
    std::int32_t widthLess1 = 0, heightLess1 = 0;
};

extern TexmgrSlot TexmgrSlots[TEXMGR_SLOTS];
extern TexmgrGroup TexmgrGroups[TEXMGR_KINDS];
extern TexmgrSlot* TexmgrLookup[TEXMGR_LOOKUP_ENTRIES];
extern TexmgrSlot* TexmgrCurrentSlot;  // the slot used last; null after texmgrInit
extern TexmgrOperations TexmgrFunctions;
extern TexmgrCurrentRecord TexmgrCurrent;

// API 0: nothing; 1: the Glide operations; any other fatal
// "texmgrInstallFunctions() - invalid API id.".
void texmgrInstallFunctions(int api);
// Current slot null, the slots zeroed, the operations of the API installed,
// the records bound, the back end's init run, then texmgrReset.
void texmgrInit(int api);
void texmgrBindRecords();
// Forgets every texture id (lookup entries null, rectangle slots' owner and
// key 0) and clears the usage.
void texmgrReset();
void texmgrClearUsage();
// Once a frame: every age above 1 is halved.
void texmgrAgeSlots();
// The first clamped-texture slot (in slot order) holding the page gets dirty.
void texmgrMarkDirty(const std::uint8_t* buffer);
// Selects the texture of the current texture id (tmdGetCurrent) in the group
// of the kind (1, 3 or 8), filling the least used slot on a miss: 1. Answers
// 0 and selects nothing when the id is outside the table, the current page
// has no pixels (fewer than a 256 x 192 texture) or the kind has no group:
// the caller then draws nothing.
int texmgrUseTexture(int kind);
// Selects the current rectangle of the current page (the rectangle group),
// cutting it into the least used slot on a miss: 1; 0 (nothing selected)
// when the page is null or too small for the rectangle.
int texmgrUseRect();
// The slot of the group with the smallest age (the first on a tie); its age
// becomes TEXMGR_USED and the back end releases it.
TexmgrSlot& texmgrLeastUsed(const TexmgrGroup& group);
// The group fills: the back end's fill of the kind, then select.
void texmgrFillKind1(TexmgrSlot& slot);
void texmgrFillKind3(TexmgrSlot& slot);
void texmgrFillKind8(TexmgrSlot& slot);

// Tests: the state at load.
void texmgrResetForTests();
