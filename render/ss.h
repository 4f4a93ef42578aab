// Supershapes: composite, animated world objects made of up to 100 parts,
// each drawn with one ".3" shape. This module owns the templates (".SSD"
// images loaded on first use from the supershape clump or the "\ss\"
// directory, kept in a sentinel hash tree by name), the two lists of that
// directory ("ssinfo.fn", "ssinfo.lab"), the instances in handle memory, the
// current-instance context, the hook table through which supershape code
// reaches other subsystems, and the sequence interpreter (render/ssinterp.cpp).
// Callers: the 3D engine's start and close (ssInitialise, ssClose), its
// init3d preloads, the world loader, the stores and the weapons (the rest).
// Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// ---- capacities and the file layout -----------------------------------------

constexpr int SS_TEMPLATE_SLOTS = 2000;  // slot 0 is the tree's sentinel
constexpr int SS_MAX_PARTS = 100;
constexpr int SS_CHANNELS = 20;
constexpr int SS_HEADER_BYTES = 110;     // up to the point table
constexpr int SS_INSTANCE_HEADER = 9;    // template, three angles, flags
constexpr int SS_PART_BYTES = 65;

// Byte offsets in the ".SSD" image.
constexpr int SSD_LOCALS_SIZE = 0;
constexpr int SSD_PART_COUNT = 1;
constexpr int SSD_RADIUS = 2;
constexpr int SSD_TEMPLATE_FLAGS = 4;
constexpr int SSD_FORMAT_FLAGS = 5;
constexpr int SSD_SHARED_HANDLE = 6;
constexpr int SSD_SEQUENCE_COUNT = 8;
constexpr int SSD_POINT_COUNT = 9;
constexpr int SSD_LAST_CHANNEL = 10;
constexpr int SSD_POINTS = 110;

constexpr std::uint8_t SS_TEMPLATE_SHARED = 0x01;   // templateFlags: one block for all instances
constexpr std::uint8_t SS_FORMAT_CHANNELS = 0x01;   // formatFlags: per-part channels in use
constexpr std::uint8_t SS_FORMAT_BLOCKS = 0x02;     // formatFlags: a block directory ends the file
constexpr std::uint8_t SS_FORMAT_CURRENT = 0x18;    // formatFlags: both set in the current format

// Byte offsets in an instance record and in each of its part records.
constexpr int SSI_TEMPLATE = 0;
constexpr int SSI_PITCH = 2;
constexpr int SSI_HEADING = 4;
constexpr int SSI_ROLL = 6;
constexpr int SSI_FLAGS = 8;
constexpr int SSP_SHAPE = 0;
constexpr int SSP_CHANNEL_PC = 2;       // 20 words
constexpr int SSP_ANGLE_OFFSET = 42;
constexpr int SSP_CHANNEL_VALUE = 44;   // 20 bytes
constexpr int SSP_PART_MODE = 64;

// Instance flags.
constexpr std::uint8_t SS_DRAW_CLASS = 0x0F;
constexpr std::uint8_t SS_FINISHED = 0x10;
constexpr std::uint8_t SS_CHANGED = 0x20;
constexpr std::uint8_t SS_TALL = 0x40;

// ---- templates -------------------------------------------------------------------

struct TemplateSlot {
    std::uint8_t* image = nullptr;  // the whole file, writable (opcodes 84-86, sharedHandle)
    std::uint32_t size = 0;         // bytes of image
    char name[9] = {};              // the key
    std::uint32_t nameHash = 0;
    std::int32_t useCount = 0;
    std::int16_t absMaxHeight = 0;
    std::int32_t blockDirectoryEnd = -1;  // byte offset of the last word, -1 without a directory
    // The highest point (least y, 8-foot units down) of the collision
    // triangles, 32767 without any; worked out on the first ask (ssGetSurfaceTop).
    std::int16_t surfaceTop = 0;
    std::uint8_t surfaceTopKnown = 0;
};
extern TemplateSlot TemplateSlots[SS_TEMPLATE_SLOTS];
// The next free slot; 1 when none is loaded.
extern std::int32_t TemplateCount;

// Supershape start-up (Init3D): forgets the templates, resets six hooks, the
// linked instance, reads the lists once and selects "COLLISION_BOXES" for the
// damage-area walk.
void ssInitialise();
// Supershape shut-down (Close3D): frees the lists and every template.
void ssClose();
// Readers of "ssinfo.fn" and "ssinfo.lab" in the supershape directory.
void ssReadShapeNames();
void ssReadLabels();
// The two lists' texts as the readers take them: a decimal count, then that
// many names in double quotes (false when fewer follow); lines of a name, blanks
// and a decimal id (CR, LF or both end a line; empty lines are skipped).
bool ssParseShapeNames(const std::string& text, std::vector<std::string>& names);
void ssParseLabels(const std::string& text, std::vector<std::pair<std::string, std::int16_t>>& labels);
// Names of "ssinfo.fn" and labels of "ssinfo.lab" held now.
int ssShapeNameCount();
const char* ssShapeName(int n);
int ssLabelCount();

// The key of a name: cut at the first "." or after 8 characters, A-Z lower-cased.
void ssMakeKey(const char* name, char (&key)[9]);
// The template slot for a key, or -1; when absent it links the next free slot
// as a new leaf, to be filled by ssLoadTemplate.
std::int16_t ssFindTemplate(const char* key);
// Loads the image (clump, then data files) into the next free slot.
std::int16_t ssLoadTemplate(const char* path, const char* key);
// out = the shape number of entry n of "ssinfo.fn" (LoadShape); n past the
// list is ssPartShapeMissing's fatal.
void ssLoadPartShape(std::int16_t* out, int n);
// Fatal "ss: '<template>' asks for shape <n> and ssinfo.fn names <count>":
// either the template or the name list is damaged, so the text names both.
void ssPartShapeMissing(const char* templateName, int n);
// The id of a label of "ssinfo.lab", 0 when absent or without the list.
std::int16_t ssGetBlockId(const char* label);
// The block with that id in the instance's template, or null; *size (when
// given) receives the bytes from the block to the start of the directory.
std::uint8_t* ssFindBlock(std::int16_t handle, int id, std::size_t* size = nullptr);
// The instance's template block of a label of "ssinfo.lab" (ssGetBlockId,
// then ssFindBlock), or null when the label is unknown or the template has no
// such block; *size as for ssFindBlock.
std::uint8_t* ssFindNamedBlock(const char* name, std::int16_t handle, std::size_t* size = nullptr);
// The sequence table of the instance's template.
std::uint8_t* ssGetSequenceTable(std::int16_t handle);
std::int16_t ssGetAbsMaxHeight(std::int16_t handle);
// The template slot of an instance (fatal when the instance is corrupt).
TemplateSlot& ssInstanceTemplate(std::int16_t handle);

// ---- instances -------------------------------------------------------------------

// The current instance and drawing state the interpreter works on.
struct SuperShapeContext {
    std::int16_t handle = -1;
    std::uint8_t* instance = nullptr;  // the instance record
    std::uint8_t* image = nullptr;     // its template's image
    std::int32_t drawPosition[3] = {}; // 16.16 supershape units
    std::int16_t position[3] = {};     // whole parts of the draw position
    std::int16_t angleCopy[3] = {};    // the instance's angles when drawing started
    std::int16_t workPoint[3] = {};
    std::int16_t range = -1;           // from the camera, -1 when not measured
    std::int16_t linked = -1;          // opcode 59's instance, -1 none
};
extern SuperShapeContext SsContext;

std::int16_t ssLoad(const char* name);
// Rotations other than 0 are fatal "supers: rotations not allowed".
std::int16_t ssLoadOriented(const char* name, int rotation);
void ssUnload(std::int16_t handle);
// True while the handle still names a live instance of a template of that
// name: a new level's engine start forgets the templates and the instance
// memory, so a handle kept from the level before may name nothing (and must
// not be released or used). Always true under SsCallRedirect (the fake keeps
// its own books).
bool ssIsLiveInstance(std::int16_t handle, const char* name);
// The template name (key) of a live instance; "" for none or under SsCallRedirect.
const char* ssInstanceName(std::int16_t handle);
void ssRunSequence(std::int16_t handle, int n);
// Runs supershape code at an address inside the instance's template image.
void ssRunCode(std::int16_t handle, const std::uint8_t* code);
void ssReset(std::int16_t handle);
void ssSetCurrent(std::int16_t handle, std::int16_t x, std::int16_t y, std::int16_t z);
std::int16_t* ssGetLocalPtr(std::int16_t handle, int n);
std::uint8_t ssGetPartVar(std::int16_t handle, int part, int var);
int ssIsFinished(std::int16_t handle);
void ssSetAngles(std::int16_t handle, std::int16_t pitch, std::int16_t heading, std::int16_t roll);
// out = {0, pitch, heading, roll}.
void ssGetAngles(std::int16_t* out, std::int16_t handle);
int ssGetBaseRotation(std::int16_t handle);

// Record access, checked: the instance record of a handle (fatal for a
// freed one), the record size of a template's instances, and making an
// instance current (handle, record, image).
std::uint8_t* ssInstanceRecord(std::int16_t handle);
std::size_t ssInstanceSize(const std::uint8_t* image);
void ssMakeCurrent(std::int16_t handle);

// ---- the interpreter (render/ssinterp.cpp) ------------------------------------------

// Runs code from a byte offset of the current template image until opcode 0.
void ssInterpret(std::int32_t codeOffset);

// Steps the interpreter takes in one run before it calls the code corrupt,
// and the depth of nested calls it allows.
constexpr std::int32_t SS_MAX_STEPS = 100000;
constexpr int SS_MAX_CALL_DEPTH = 64;

// ---- hooks -------------------------------------------------------------------------

struct SuperShapeHookTable {
    // Opcodes 92, 110: a launch record of nine words (x, y, z from the camera,
    // pitch, heading, roll, kind, handle, emitter local); nonzero when fired.
    int (*fireWeapon)(const std::int16_t* launch);
    // Opcode 63: the position words and the previous position.
    void (*reportMotion)(std::int16_t x, std::int16_t y, std::int16_t z, std::int16_t px, std::int16_t py,
                         std::int16_t pz);
    // Opcode 79: camera-relative point, the instance's angles, the kind.
    void (*addCrater)(const std::int16_t* point, const std::int16_t* angles, std::int16_t kind);
    // Opcode 91: its word, the position words, the range.
    void (*shapeSoundEvent)(std::int16_t value, const std::int16_t* position, std::int16_t range);
    // Opcode 133: the 9-word block (little-endian words in the image), position, range.
    void (*shapeSoundBlock)(const std::uint8_t* block, const std::int16_t* position, std::int16_t range);
    // Opcode 60 and the debris: the ground point below a 16.16 position.
    void (*groundBelow)(std::int32_t* out, const std::int32_t* position);
    // Every draw: handle, block B, block A, range, draw position, angle copy.
    void (*shapeSoundBlocks)(std::int16_t handle, const std::uint8_t* blockB, const std::uint8_t* blockA,
                             std::int16_t range, const std::int32_t* position, const std::int16_t* angles);
    std::int32_t soundBlockIdA;
    std::int32_t soundBlockIdB;
    std::int32_t worldSoundsOn;
    // Every object draw and every part draw at a point: view x, y, z (whole), drawClass.
    void (*afterDraw)(std::int32_t x, std::int32_t y, std::int32_t z, int drawClass);
};
extern SuperShapeHookTable SuperShapeHooks;

// The defaults of the six slots that ssInitialise resets.
int ssDefaultFireWeapon(const std::int16_t* launch);
void ssDefaultReportMotion(std::int16_t x, std::int16_t y, std::int16_t z, std::int16_t px, std::int16_t py,
                           std::int16_t pz);
void ssDefaultAddCrater(const std::int16_t* point, const std::int16_t* angles, std::int16_t kind);
void ssDefaultShapeSoundEvent(std::int16_t value, const std::int16_t* position, std::int16_t range);
void ssDefaultGroundBelow(std::int32_t* out, const std::int32_t* position);
void ssDefaultAfterDraw(std::int32_t x, std::int32_t y, std::int32_t z, int drawClass);

// ---- test seam -------------------------------------------------------------------------

// The world stores' tests replace the instance calls that the stores make by
// a recording fake: when this is set, ssLoad, ssUnload, ssReset and
// ssRunSequence hand their call to it and do nothing else, and
// ssFindNamedBlock finds no block and the draws (render/ssdraw.h) draw nothing
// (the fake's instances have no templates).
// Null in the game.
struct SuperShapeCallRedirect {
    std::int16_t (*load)(const char* name);
    void (*unload)(std::int16_t handle);
    void (*reset)(std::int16_t handle);
    void (*runSequence)(std::int16_t handle, int n);
};
extern const SuperShapeCallRedirect* SsCallRedirect;
