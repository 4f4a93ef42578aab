/*
 * Takes the process from its entry to the front end. GameWinMain installs the fatal hooks, stores
 * the instance handles, checks the platform, sets the clocks and the exit stack, and then passes
 * the command line down a chain in which each step calls the next and returns that step's result.
 * SplitCommandLine cuts the line into words, ReadLobbySwitches notes the lobby words, and
 * ApplyEnvironmentWords moves NAME=VALUE words into the environment and installs the fault filter.
 * StartWindowThread starts the window thread and waits for it. ProgramMain then loads the settings
 * and enters the front end. The words are cut in place inside the caller's command-line buffer, so
 * that buffer must stay alive for the whole chain.
 */
#include "start/winmain.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "acmi/recorder.h"
#include "core/capflags.h"
#include "core/clump.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "core/startup.h"
#include "core/windebug.h"
#include "core/winthread.h"
#include "gui/bitmaps.h"
#include "gui/frontend.h"
#include "gui/winface.h"
#include "hwacl/display.h"
#include "hwacl/hwacl.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/tracker.h"
#include "missions/gamecfg.h"
#include "render/startup3d.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sound/soundfont.h"
#include "start/mainwnd.h"

namespace {

char emptyWord[] = "";

// Matches the six whitespace characters of the C locale by value, so splitting does not depend on
// the current locale or on whether char is signed.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The loop stops at the first NUL in either string, and the final test is true only if both
// strings ended together, so "TENX" does not equal "TEN". The casts to unsigned char keep tolower
// defined for bytes above 127.
bool equalsIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// Added to the exit stack by CheckSingleInstance only after the lock was actually taken.
void releaseSingleInstance() { plat::releaseInstanceLock(); }

}  // namespace

// PlatformKind is stored before each FatalError, so the fatal path already sees it. For id 2 the
// major version decides the kind: major 3 gives PLATFORM_NT_OLD and major 4 gives PLATFORM_NT. Any
// id other than 1 or 2 is fatal, and the build is masked to its low 16 bits for the message.
void CheckPlatform() {
    plat::VersionInfo version = plat::versionInfo();
    switch (version.platformId) {
    case 0:
        Platform.PlatformKind = PLATFORM_WIN32S;
        FatalError("Sorry, this game does not run on win32");
        break;
    case 1:
        Platform.PlatformKind = PLATFORM_WIN95;
        break;
    case 2:
        Platform.PlatformKind = version.major < 4 ? PLATFORM_NT_OLD : PLATFORM_NT;
        break;
    default:
        Platform.PlatformKind = PLATFORM_OTHER;
        FatalError("Unsupported Platform: id%ld, %d.%d (Build %d)", static_cast<long>(version.platformId),
                   static_cast<int>(version.major), static_cast<int>(version.minor),
                   static_cast<int>(version.build & 0xFFFF));
        break;
    }
}

namespace {

// Passes the text as the argument of "%s", so a percent sign inside it is printed rather than read
// as a format directive.
void debugChannelOne(const char* text) { WinDebugPrintf(1, "%s", text); }

}  // namespace

void InstallFatalHooks() {
    FatalHooks hooks;
    hooks.setDeactivateMode = SetDeactivateModeAnyThread;
    hooks.debugLine = debugChannelOne;
    hooks.stopHardwareLayer = hwaclStop;
    hooks.leaveExclusiveMode = LeaveExclusiveMode;
    hooks.stopThread = StopThreadDuringFatalExit;
    SetFatalHooks(hooks);
}

// The hooks go in before CheckPlatform because CheckPlatform can raise FatalError.
// ShowFatalMessage is pushed on the exit stack before the chain starts. The last parameter (the
// show mode) is not used, and the result is whatever the chain returns.
int GameWinMain(void* instance, void* previousInstance, char* commandLine, int) {
    InstallFatalHooks();
    Platform.instance = instance;
    Platform.previousInstance = previousInstance;
    CheckPlatform();
    TickClock = GetSystemTicks;
    MsClock = GetSystemMs;
    SetGameTimeSources({&GameClock, &NetGameActive, &RecorderMode, &FastPlayback});
    LoadSoundFontBank();
    AddExitFunction(ShowFatalMessage);
    return SplitCommandLine(commandLine);
}

// Returns 1 for a null or empty line. When ".exe" is found (lowercase is searched first, then
// uppercase), everything up to the first space after it is skipped, so the program path never
// becomes a word. Example: "q71.exe dont_load_world normal_mode" gives count 3 with words[1]
// "dont_load_world" and words[2] "normal_mode". The words point into commandLine itself.
int splitCommandWords(char* commandLine, char** words) {
    words[0] = emptyWord;
    int count = 1;
    char* scan = commandLine;
    if (!scan || !*scan) return count;
    char* exe = std::strstr(scan, ".exe");
    if (!exe) exe = std::strstr(scan, ".EXE");
    if (exe) {
        scan = exe;
        while (*scan && *scan != ' ') ++scan;
        while (*scan == ' ') ++scan;
    }
    while (*scan) {
        while (*scan && isBlank(*scan)) ++scan;
        if (!*scan) break;
        char* word = scan;
        while (*scan && !isBlank(*scan)) ++scan;
        // The blank that ends a word becomes its NUL and is stepped over, so the next scan starts
        // after it. At the end of the string nothing is written.
        if (*scan) *scan++ = '\0';
        // The limit is checked before a word is stored, so count never exceeds
        // MAX_CMDLINE_ENTRIES. If FatalError returns, the words stored so far are kept.
        if (count >= MAX_CMDLINE_ENTRIES) {
            FatalError("too many cmdline args!");
            return count;
        }
        words[count++] = word;
    }
    return count;
}

// Starts at 1 to skip entry 0. The words stay in the array, and a later word overrides an earlier
// one, so "TEN DPL" leaves LobbyMode 2. KALI only sets KaliFlag and leaves LobbyMode alone.
void readLobbyWords(int count, char** words) {
    for (int i = 1; i < count; ++i) {
        if (equalsIgnoringCase(words[i], "TEN")) {
            LobbyStartFlag = 1;
            LobbyMode = 1;
        } else if (equalsIgnoringCase(words[i], "DPL")) {
            LobbyStartFlag = 1;
            LobbyMode = 2;
        } else if (equalsIgnoringCase(words[i], "KALI")) {
            KaliFlag = 1;
        }
    }
}

// Each word containing '=' goes to the environment and the rest of the array shifts down over it.
// i does not advance after a removal, so the word that shifted in is checked too. Example: {"",
// "A=1", "B=2", "x"} with count 4 becomes {"", "x"} with count 2. DONT_TRAP_FAULTS is read after
// the move, so it can be set from the command line. Its mere presence (a non-null value) sets the
// flag.
int moveEnvironmentWords(int count, char** words) {
    for (int i = 1; i < count;) {
        if (std::strchr(words[i], '=')) {
            plat::putEnvironmentWord(words[i]);
            for (int j = i; j + 1 < count; ++j) words[j] = words[j + 1];
            --count;
        } else {
            ++i;
        }
    }
    DontTrapFaults = plat::environmentValue("DONT_TRAP_FAULTS") ? 1 : 0;
    return count;
}

int SplitCommandLine(char* commandLine) {
    int count = splitCommandWords(commandLine, CommandWords);
    return ReadLobbySwitches(count, CommandWords);
}

int ReadLobbySwitches(int count, char** words) {
    readLobbyWords(count, words);
    return ApplyEnvironmentWords(count, words);
}

int ApplyEnvironmentWords(int count, char** words) {
    count = moveEnvironmentWords(count, words);
    // The count stored here is the one after the environment words were removed.
    CommandWordCount = count;
    // Everything the game thread does from here on runs under the fault trap.
    InstallFaultFilter();
    return StartWindowThread(count, words);
}

namespace {

// The flight reaches the 3D window through the window thread's requests.
void installFlightWindowHooks() {
    // The lambdas read GameWindow each time they are called rather than when they are installed,
    // so they use the window that CreateMainWindow makes later in StartWindowThread.
    FlightWindow.enterFast3DWindow = [] { EnterFast3DWindow(GameWindow); };
    FlightWindow.exitFast3DWindow = [] { ExitFast3DWindow(GameWindow); };
    FlightWindow.isFast3DWindow = IsFast3DWindow;
    FlightWindow.prepareExitFast3DWindow = PrepareExitFast3DWindow;
    FlightWindow.showCursor = [](int shown) { ShowMouseCursor(shown); };
    FlightWindow.setScreenMode = [](int mode) {
        WindowRequest block{};
        PostWindowRequest(KBT_SETREZ, static_cast<std::uint32_t>(mode), &block);
    };
}

}  // namespace

// Runs on the game thread. The window requests and the hooks are installed before the window
// thread starts.
int StartWindowThread(int count, char** words) {
    Platform.gameThread = plat::currentThreadId();
    dosInit();
    emmInit();
    Init3DStartupTables();
    hwaclInstallWindowRequests();
    guiInstallWindowRequests();
    GraphRegionHooks graphHooks;
    graphHooks.create = CreateGraphRegion;
    graphHooks.show = ShowGraphRegion;
    SetGraphRegionHooks(graphHooks);
    installFlightWindowHooks();
    // Static because its address is kept in Platform.startEvent, which the window thread reaches
    // after this frame could otherwise be gone. The game thread blocks on it until the window
    // thread signals.
    static plat::Event startEvent(false, false);
    Platform.startEvent = &startEvent;
    if (!plat::startThread(WindowThreadMain, nullptr, 0x8000)) FatalError("Could not create windows thread");
    Platform.windowThreadStarted = true;
    startEvent.wait();
    // The main window is created only after the window thread is running, and the game thread's
    // own queue is made before ProgramMain.
    CreateMainWindow();
    EnsureThreadQueue();
    return ProgramMain(count, words);
}

// LoadStartupSettings swaps in the logged FatalError, so every later failure is logged.
int ProgramMain(int count, char** words) {
    SetIconFile("kbt.ico");
    SetCursorFile("q71.cur");
    CreateGuiFont();
    RegisterToolTipClass();
    ReadCommandSwitches(count, words);
    SetMouseMode(1);
    allocInit();
    LoadStartupSettings();
    CheckFpeMode(1);
    OpenStartupClumps();
    AddExitFunction(CloseStartupClumps);
    ShowMouseCursor(1);
    hwaclInit();
    // Up to COMMAND_WORD_COPIES words are copied. Each copy is cut by snprintf to
    // COMMAND_WORD_LENGTH - 1 characters, and missing words become empty strings.
    CommandWordTable.count = static_cast<std::int16_t>(count);
    for (int i = 0; i < COMMAND_WORD_COPIES; ++i) {
        const char* word = i < count ? words[i] : "";
        std::snprintf(CommandWordTable.words[i], COMMAND_WORD_LENGTH, "%s", word);
    }
    // The start-up files are read: what stops the program from here on is not theirs.
    NoteDataFileRead("");
    // The single-instance check comes after the settings and the clumps have been read.
    CheckSingleInstance("KbT Q71PLK", "Vardex is already running.");
    if (GetDesktopBitDepth() <= 8)
        AlertOrExit("This program uses more than 256 colours! The graphics will\nbe severely degraded if you choose to continue\n");
    InitFrontEnd(count, words);
    return 0;
}

// Errors raised before this line go through the FatalError that was in place earlier. The head
// tracker type is forced to 0 after InitHeadTracker runs.
void LoadStartupSettings() {
    FatalError = FatalErrorLogged;
    ErrorLogName = "c:\\q71.$$$";
    LoadGameSettings();
    InitKeyboard();
    InitHeadTracker();
    HeadTrackerType = 0;
}

// The defaults are set first, so they hold even when parsing is skipped. Switches are read only
// for 2 to 5 words, so six words apply none of them. Matching is exact and case-sensitive, unlike
// the lobby words.
void ReadCommandSwitches(int count, char** words) {
    PreloadWorldFlag = 1;
    SwitchRezFlag = 1;
    NormalModeFlag = 1;
    NormalModeSoundFlag = 1;
    if (count < 2 || count > 5) return;
    for (int i = 1; i < count; ++i) {
        if (std::strcmp(words[i], "dont_load_world") == 0) {
            PreloadWorldFlag = 0;
        } else if (std::strcmp(words[i], "dont_switch_rez") == 0) {
            SwitchRezFlag = 0;
        } else if (std::strcmp(words[i], "normal_mode") == 0) {
            NormalModeFlag = 0;
            NormalModeSoundFlag = 0;
        }
    }
}

// A taken lock is released through the exit stack. A lock held elsewhere raises the caller's
// message. The unsafe case raises the reason text that the platform layer filled in.
void CheckSingleInstance(const char* mutexName, const char* message) {
    std::string reason;
    switch (plat::takeInstanceLock(mutexName, &reason)) {
    case plat::InstanceLockResult::Taken:
        AddExitFunction(releaseSingleInstance);
        return;
    case plat::InstanceLockResult::HeldElsewhere:
        FatalError("%s", message);
        return;
    case plat::InstanceLockResult::Unsafe:
        // Not a second instance, but no lock that could stop one either.
        FatalError("Cannot take the single-instance lock: %s.", reason.c_str());
        return;
    }
}

// Only mode 1 passes; any other value is fatal, and the mode is returned unchanged.
int CheckFpeMode(int mode) {
    if (mode != 1) FatalError("only FPE supported");
    return mode;
}

// The line starts with "q71.exe" so that splitCommandWords skips it as the program part. An
// argument that contains spaces splits into several words.
int GameMainEntry(int argc, char** argv) {
    std::string line = "q71.exe";
    for (int i = 1; i < argc; ++i) {
        line += ' ';
        line += argv[i];
    }
    // A writable, NUL-terminated copy, because splitting writes NULs into it and the words point
    // into it until the process exits.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    int result = GameWinMain(nullptr, nullptr, buffer.data(), 1);
    RunExitFunctions();
    plat::exitProcess(result);
}
