// The instrument manager: reads the cockpit's instrumentation files (".ins")
// and keeps what they declare for the rest of the run: the MFDs with their
// screen and texture viewports, backdrops, zoom records and buttons, and the
// compiled HUD programs with their viewports. It also holds the four name
// tables through which names in these files reach code. The level data load
// registers the tables (RegisterInstrumentTables); the avionics start opens
// and selects "q71"; drawing (mfdview.h) and buttons (buttons.h) read the
// selected instrumentation. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct MFD;
struct MFDButton;
struct MFDViewport;
struct HudProgram;
struct HotArea;

// ---- name tables (each ended by a row with a null name) -------------------------

using ScreenLayoutFn = void (*)(MFD* mfd);
struct ScreenLayoutRow {
    const char* name;
    ScreenLayoutFn layout;
};
using DisplayCommandFn = void (*)(MFD* mfd, MFDButton* button);
struct DisplayCommandRow {
    const char* name;
    DisplayCommandFn handler;
};
// Type codes of HudVariable::type.
constexpr std::int16_t HUDVAR_BYTE = 0;
constexpr std::int16_t HUDVAR_SHORT = 1;
constexpr std::int16_t HUDVAR_LONG = 2;
constexpr std::int16_t HUDVAR_INT = 3;
constexpr std::int16_t HUDVAR_FLOAT = 4;
constexpr std::int16_t HUDVAR_TEXT = 5;
struct HudVariable {
    const char* name;
    void* value;        // the variable's storage
    std::int16_t type;  // HUDVAR_*
};
struct HudDisplayFunction {
    const char* name;
    void (*function)();
};

// ---- records (native structs in the file's buffer, 8-byte aligned) --------------

constexpr int MFD_SCREENS = 8;
constexpr int MFD_FONT_SLOTS = 5;
constexpr int INST_HUDS = 6;
constexpr int ZOOMSPEC_VALUES = 6;
// Texture slots the files may name (counted from 1; 0 is "none").
constexpr int INST_TEXTURE_SLOTS = 960;

struct MFDBackdrop {
    std::int32_t slot;  // texture slot - 1; -1 draws no picture
    std::int32_t tx1, ty1, tx2, ty2;
    std::int32_t x1, y1, x2, y2;
    std::int32_t flags;  // bit 0: "over", drawn see-through
};
constexpr std::int32_t BACKDROP_OVER = 0x01;

struct ZoomSpec {
    std::int32_t values[ZOOMSPEC_VALUES];
};

struct ButtonNameLink {
    ButtonNameLink* next;
    char* name;
    MFDButton* button;  // resolved on first use, else null
    MFD* mfd;
};

struct ButtonImage {
    std::int32_t slot;  // texture slot - 1; -1 none
    std::int32_t u, v;
};
struct ButtonImageHD {
    std::int32_t slot;  // texture slot - 1; -1 none
    std::int32_t u, v, w, h;
};

constexpr std::int32_t BUTTON_TOGGLE = 0x01;
constexpr std::int32_t BUTTON_PUSH = 0x04;
constexpr std::int32_t BUTTON_IN_RESET = 0x08;

struct MFDButton {
    MFDButton* next;
    MFDButton* previous;
    char* name;                     // also the name of its display command
    std::int32_t x, y, w, h;        // in the pixels of the MFD's MAP texture slot
    ButtonImage on, off;
    std::int32_t sequence;
    ButtonNameLink* exclusions;     // EXCLUDE names, newest first
    ButtonNameLink* links;          // LINK names, newest first
    char* hint;                     // HINTTEXT or null
    char* text;                     // BUTTONTEXT or null
    std::uint8_t state;             // 0 off, 1 on
    std::uint8_t defaultState;      // DEFAULT
    std::int32_t flags;             // BUTTON_*
    ButtonImageHD hdOn, hdOff;
};

struct MFD {
    MFD* next;
    MFD* previous;
    char* name;
    std::int32_t sequence;
    MFDViewport* screens[MFD_SCREENS];
    MFDViewport* map;  // the region in its cockpit texture slot, or null
    MFDBackdrop* backdrops[MFD_SCREENS];
    MFDButton* buttons;  // newest first
    std::int32_t xMin, xMax, yMin, yMax;  // of the virtual size when declared
    ZoomSpec* zoomSpecs[MFD_SCREENS];
    std::int32_t screenCount;
    std::int32_t details[MFD_SCREENS];
    std::int32_t mapDetail;
    std::int32_t detail;  // of the page being drawn (0 minimal, 1 normal, 2 full)
    ScreenLayoutFn layout;
    HotArea* hotAreas;
    std::int32_t clearSlot;  // CLSMAP slot - 1, -1 none
    std::int32_t clearTx1, clearTy1, clearTx2, clearTy2;
};

struct Instrumentation {
    Instrumentation* next;
    Instrumentation* previous;
    char* name;
    std::int32_t sequence;
    MFD* mfds;  // newest first
    HudProgram* huds[INST_HUDS];
    MFDViewport* hudViewports[INST_HUDS];
    std::int32_t hudCount;
};

// Largest BUFFER a file may ask for; more is "Unable to allocate buffer".
constexpr std::int32_t INST_BUFFER_MAX = 1 << 24;
// Bytes mfd_alloc takes for each record (sizes rounded to the alignment).
constexpr std::int32_t INST_ALIGN = 8;
constexpr std::int32_t instRecordBytes(std::size_t size) {
    return static_cast<std::int32_t>((size + INST_ALIGN - 1) / INST_ALIGN * INST_ALIGN);
}
constexpr std::int32_t INSTRUMENTATION_BYTES = instRecordBytes(sizeof(Instrumentation));
constexpr std::int32_t MFD_BYTES = instRecordBytes(sizeof(MFD));
constexpr std::int32_t MFD_BUTTON_BYTES = instRecordBytes(sizeof(MFDButton));
constexpr std::int32_t MFD_BACKDROP_BYTES = instRecordBytes(sizeof(MFDBackdrop));
constexpr std::int32_t ZOOMSPEC_BYTES = instRecordBytes(sizeof(ZoomSpec));
constexpr std::int32_t BUTTON_LINK_BYTES = instRecordBytes(sizeof(ButtonNameLink));

// ---- loader state -------------------------------------------------------------------

// The registered tables (null until RegisterInstrumentTables).
extern HudVariable* RegisteredHudVariables;
extern HudDisplayFunction* RegisteredHudDisplays;
extern ScreenLayoutRow* RegisteredScreenLayouts;
extern DisplayCommandRow* RegisteredDisplayCommands;
// Newest first; the selected instrumentation (null: none).
extern Instrumentation* LoadedInstrumentations;
extern Instrumentation* SelectedInstrumentation;
// The line of the file being read (0 outside a file): the "%hd" of the messages.
extern std::int16_t InstManLine;

// Stores the tables and forgets every loaded instrumentation (its viewports
// freed), then resets the loader and the HUD compiler.
void RegisterInstrumentTables(HudVariable* hudVariables, HudDisplayFunction* hudDisplays,
                              ScreenLayoutRow* screenLayouts, DisplayCommandRow* displayCommands);
// The loaded instrumentation of that name, else the one read now from
// "hudtest\<name>.ins" or the base directory's "\huddle\<name>.ins"; null
// when the file has no BUFFER.
Instrumentation* OpenInstrumentation(const char* name);
// Selects the loaded instrumentation of that name; null leaves the selection.
Instrumentation* SelectInstrumentation(const char* name);
Instrumentation* FindInstrumentation(const char* name);
// The next n bytes of the current file's buffer, at the next 8-byte boundary.
void* mfd_alloc(std::int32_t n);
// Frees every viewport of every loaded instrumentation; empties the list.
void UnloadInstrumentations();
void ResetInstManState();
ScreenLayoutFn FindScreenLayout(const char* name);
// Bytes still free in the buffer of the file being read.
std::int32_t InstManBytesAvailable();
// Back to the state at load: no tables, no instrumentations, the default
// virtual size; viewports of loaded and half-read files freed (tests, fuzz).
void ResetInstrumentManager();

// The path of a cockpit data file: "hudtest\<name><extension>" when the
// data-file layer finds it, else the base directory's
// "huddle\<name><extension>" (written even when missing). True when found.
bool FindHuddleFile(const char* name, const char* extension, char* out, std::size_t outSize);
