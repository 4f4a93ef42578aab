// Texture slots: 960 slots of 8-bit texture pixels with rows of 256 bytes.
// Slots 0-199 are file textures named by the engine set-up file and read
// from "<name>.tm" in the texture-map directory on first use; 200-459 are
// system textures of the hardware layer (named here, never loaded); 460-958
// are handed out at run time. Slot memory comes from the 64 KB-aligned
// virtual blocks and stays with its slot until tmdReleaseRuntime.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int TMD_SLOTS = 960;
constexpr int TMD_FILE_SLOTS = 200;           // 0-199
constexpr int TMD_NAMED_SLOTS = 460;          // 0-459 are named by tmdNameSlot
constexpr int TMD_RUNTIME_FIRST = 460;        // run-time slots 460 + n
constexpr int TMD_RUNTIME_SLOTS = 500;        // the 500th request is fatal
constexpr int TMD_NAME_MAX = 63;
constexpr std::size_t TMD_SLOT_BYTES = 0xC000;         // 256 x 192
constexpr std::int32_t TMD_SLOT_WIDTH = 256, TMD_SLOT_HEIGHT = 192;  // a slot's picture
constexpr std::size_t TMD_PAGE_BYTES = 0x10000;        // 256 x 256: the least memory behind a slot
constexpr std::size_t TMD_LARGE_SLOT_BYTES = 0x40000;  // 512 x 512

struct TextureSlot {
    std::uint8_t* pixels;  // null until the slot is given memory
    std::size_t capacity;  // bytes of that memory
    std::uint8_t loaded;
    char name[TMD_NAME_MAX + 1];
};

// At engine start: the first call reserves the virtual blocks; every call
// starts the run-time slots again at 460.
void tmdStart();
// Slot 0-199 gets memory if it has none; 200-459 keep none. The name is
// recorded and the slot marked not loaded. Fatal "tmd: invalid slot" outside
// 0-459, "tmd: name '%s' is too long" over 63 characters.
void tmdNameSlot(int slot, const char* name);
// The next run-time slot with 0x40000 bytes (large) or 0xC000.
int tmdAllocSlot(int large);
int tmdAllocSlotSized(std::size_t size);
// The next run-time slot with 0xC000 bytes, named: it loads like a file slot.
int tmdAllocNamedSlot(const char* name);
// The slot's pixels, its file read first when it is named, not loaded and
// not a system slot; the slot becomes current. Fatal "tmd: invalid slot
// number" outside 0-959, "init3d: couldn't find '%s'" for a missing file,
// "tmd: '%s' is too big" for a file larger than the slot.
std::uint8_t* tmdGetSlot(int slot);
int tmdGetCurrent();
void tmdSetCurrent(int slot);
int tmdIsSystemSlot(int slot);
// Width, height and flag of a system slot (200-459); 0 otherwise.
int tmdSystemTextureSize(int slot, int* width, int* height, int* flag);
// Named slots (0-199 and run-time) read their files again on the next fetch.
void tmdClearLoaded();
// At engine close: the run-time slots' memory is freed, every slot marked not
// loaded and the run-time count set to 0.
void tmdReleaseRuntime();

// The texture-page flag: set when the current texture page has changed and
// the hardware back end must upload it again; its uploads test and clear it.
// Stores the flag and returns the value it had.
int SetTexturePageDirty(int flag);

// The slot's name ("" when unnamed or outside 0-959) and the run-time count.
const char* tmdSlotName(int slot);
int tmdRuntimeCount();
const TextureSlot& tmdSlot(int slot);
