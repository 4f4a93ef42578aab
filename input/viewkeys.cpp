// The view, setting, game-flow, cheat-mode and calibration key commands.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "acmi/acmi.h"
#include "acmi/level_pending.h"
#include "avionics/input_pending.h"
#include "avionics/director.h"
#include "avionics/views.h"
#include "cockpit/calibrate.h"
#include "cockpit/gamemsg.h"
#include "cockpit/hudvars.h"
#include "cockpit/input_pending.h"
#include "cockpit/legacymfd.h"
#include "cockpit/insts.h"
#include "cockpit/zoom.h"
#include "core/capflags.h"
#include "core/fatal.h"
#include "core/files.h"
#include "core/gametime.h"
#include "core/ilbm.h"
#include "flight/damage.h"
#include "gui/exitwin.h"
#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/msgbox.h"
#include "gui/options.h"
#include "platform/inputscript.h"
#include "gui/screens_pending.h"
#include "hwacl/hwacl.h"
#include "hwacl/texmgr.h"
#include "hwacl/lighting.h"
#include "hwacl/tables.h"
#include "input/controls.h"
#include "input/curves.h"
#include "input/joystick.h"
#include "input/keycmd.h"
#include "input/keycmds.h"
#include "input/mouse.h"
#include "input/timeslot.h"
#include "missions/gamecfg.h"
#include "missions/gameopts.h"
#include "net/commain.h"
#include "net/input_pending.h"
#include "net/level_pending.h"
#include "net/netmsg.h"
#include "planner/awacs.h"
#include "planner/input_pending.h"
#include "planner/level_pending.h"
#include "render/gameprint.h"
#include "render/heavenly.h"
#include "render/levcols.h"
#include "render/heavenly.h"
#include "render/palette.h"
#include "render/ss.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/objects.h"
#include "sim/overlays.h"
#include "sim/planestate.h"
#include "sim/predict.h"
#include "sim/release.h"
#include "sim/skiptime_pending.h"
#include "sim/stations.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sound/beeps.h"
#include "sound/frontend_pending.h"
#include "sound/input_pending.h"
#include "sound/level_pending.h"
#include "sound/options_pending.h"

// One curve per channel (red, green, blue): 64 output levels from 0 to 63, indexed by input level,
// filled by BuildResponseCurves.
std::uint8_t ResponseCurves[3][64];
std::uint8_t HUDCOLIX = 0;
std::uint16_t RUDDER_MID = 0;
std::uint8_t WideAngleView = 0;
float BrightnessBias[3] = {0.5f, 0.5f, 0.5f};
float HardwareGammaLevel = 1.0f;
std::uint8_t DebugPage = 0;
std::uint8_t EscArmed = 0;
std::uint16_t MessageTicks = 0;
std::uint8_t GameTextFlag = 0;
// HardwareEnterHook gives the hardware layer the addresses of the first three cells, so a key
// toggle takes effect with no further call.
std::int32_t FlashCloudsFlag = 0, AntialiasFlag = 0, HardwareFlagA = 1, HardwareValue = 10;
std::int16_t ScreenshotNumber = 0;
std::uint8_t TimeOfDayStep = 0;
const char* TimeOfDayLighting = "Day";
std::uint8_t NETMODE = 0;
std::uint8_t NightVisionOn = 0;

namespace {

// Callers treat a null result as no player plane and check it before use.
Plane* playerPlane() { return GetPlane(PlayerPlaneId); }

// The windows the in-flight options loop hands events to besides the options'.
constexpr int TITLE_BAR_WINDOW_ID = 17;
constexpr int MP_HELP_WINDOW_ID = 42;
// The map state of the mission planner opened inside a flight.
constexpr std::uint8_t MAP_STATE_PLANNER = 4;

// Its constructor builds the bias-0.5 curves during static initialisation, so ResponseCurves holds
// a usable curve before any brightness key.
struct IdentityCurves {
    IdentityCurves() { BuildResponseCurves(0.5f, 0.5f, 0.5f); }
};
const IdentityCurves identityAtStart;

// Parses "F<n>" or "SF<n>": a leading 'S' marks it shifted and skips two characters. "SF3" gives 3
// shifted and "F10" gives 10. A number outside 1-10 is rejected, including a non-numeric tail,
// which atoi reads as 0. name must have at least one character.
bool functionKey(const char* name, int* number, bool* shifted) {
    *shifted = name[0] == 'S';
    const char* digits = name + (*shifted ? 2 : 1);
    *number = std::atoi(digits);
    return *number >= 1 && *number <= 10;
}

// The name goes into LevelColourName before the colours are read; the night-vision key compares
// against it. Names longer than the buffer are truncated.
void setLevelColours(const char* name) {
    std::snprintf(LevelColourName, sizeof LevelColourName, "%s", name);
    ReadLevColours(name);
}

// A copy of game option 38 taken by the enter hook. Its address is handed to the hardware layer,
// so it needs static storage. A later change to the option is not seen until the hook runs again.
std::int32_t shadowCell = 0;

}  // namespace

// ---- views -------------------------------------------------------------------------------------

void KeyViewByName(const char* name) {
    int number;
    bool shifted;
    if (!functionKey(name, &number, &shifted)) return;
    Plane* plane = playerPlane();
    // While the director is active, unshifted F9 and F10 drive it instead of selecting a view.
    if (Director.Active && !shifted && number == 9) {
        ToggleHoldObject();
        return;
    }
    if (Director.Active && !shifted && number == 10) {
        CycleObjectFilter();
        return;
    }
    // Without a player plane, only F6 and F7 (shifted or not) go on. Plain F1 falls back to the F7
    // view, and every other key does nothing.
    const bool withoutPlane = number == 6 || number == 7;
    if (!plane && !withoutPlane) {
        if (!shifted && number == 1) SelectViewByKey("F7");
        return;
    }
    // F1-F4, shifted or not, reset the impact predictor while station 19 is selected.
    if (plane && number <= 4 && plane->selectedStation == 19) ResetImpactPredictor();
    // Plain F1 in view 0, with the look turned away, first recentres the look and returns; a
    // second press then selects F1. With a head tracker present, F1 selects the view directly.
    if (!shifted && number == 1) {
        CameraRecord& camera = CurrentCameraRecord();
        if ((camera.LookHeading != 0 || camera.LookPitch != 0) && camera.ViewNumber == 0 && !Joystick.trackerPresent) {
            camera.LookHeading = camera.LookPitch = 0;
            return;
        }
    }
    SelectViewByKey(name);
}

void KeyViewPlain(std::uint8_t code) {
    char name[8];
    // Scan codes 59-68 give F1-F10 (61 gives "F3"); code 72, keypad 8, gives "F1".
    std::snprintf(name, sizeof name, "F%d", code == 72 ? 1 : code - 58);
    KeyViewByName(name);
}

void KeyViewShifted(std::uint8_t code) {
    char name[8];
    // Uses the same scan-code offset: 60 gives "SF2".
    std::snprintf(name, sizeof name, "SF%d", code - 58);
    KeyViewByName(name);
}

void KeyLookStepRight(std::uint8_t) {
    // Works only while flying and in view 0.
    if (!IsFlying() || CurrentCameraRecord().ViewNumber != 0) return;
    Angle& look = CurrentCameraRecord().LookHeading;
    // Moves the look heading right to the next 0x2000 boundary: 0x1000 becomes 0x2000, and 0xE000
    // or above wraps to 0. Values from 0x6000 to 0x7FFF give 0x7000.
    look = look < 0x2000 ? 0x2000 : look < 0x4000 ? 0x4000 : look < 0x6000 ? 0x6000 : look < 0x8000 ? 0x7000
         : look < 0xA000 ? 0xA000 : look < 0xC000 ? 0xC000 : look < 0xE000 ? 0xE000 : 0;
}

void KeyLookStepLeft(std::uint8_t) {
    if (!IsFlying() || CurrentCameraRecord().ViewNumber != 0) return;
    Angle& look = CurrentCameraRecord().LookHeading;
    // Moves left to the previous 0x2000 boundary. 0, or anything above 0xE000, gives 0xE000;
    // 0x2000 or below gives 0; values from 0x8001 to 0xA000 give 0x9000.
    look = (look == 0 || look > 0xE000) ? 0xE000 : look > 0xC000 ? 0xC000 : look > 0xA000 ? 0xA000
         : look > 0x8000 ? 0x9000 : look > 0x6000 ? 0x6000 : look > 0x4000 ? 0x4000 : look > 0x2000 ? 0x2000 : 0;
}

void KeyCockpitZoom(std::uint8_t code) {
    // Keypad 1, 2, 3, 0, 4, 5, 6: "left", "centre", "right", "Bottom",
    // "sleft", "TCentre", "sright" as their selection bits.
    static const std::uint8_t instruments[][2] = {{79, 1}, {80, 2}, {81, 4}, {82, 64}, {75, 8}, {76, 16}, {77, 32}};
    // Codes not in the table do nothing.
    for (const auto& row : instruments)
        if (row[0] == code) ToggleInstrumentZoom(row[1]);
}

void KeyToggleWideView(std::uint8_t) {
    // Flips the flag, re-applies the viewport with it and writes the game configuration.
    WideAngleView ^= 1;
    ApplyRezViewport(1);
    WriteGameCfg(0);
}

void KeyNextViewObject(std::uint8_t) {
    // While a demo runs, the ordinary browse is used even with the director active.
    if (Director.Active && !DemoRunning) DirectorBrowseMember(1);
    else BrowseNext();
}
void KeyPrevViewObject(std::uint8_t) {
    if (Director.Active && !DemoRunning) DirectorBrowseMember(-1);
    else BrowsePrevious();
}

// Shift+Z (scan code 44) steps forward, Shift+the 102nd key back.
void KeySmartViewHold(std::uint8_t code) {
    // The director is given 2 for Shift+Z and 1 for the other key. Without the director, the two
    // keys browse flights forward and back.
    if (Director.Active) DirectorBrowseFlight(code == 44 ? 2 : 1);
    else if (code == 44) BrowseNextFlight();
    else BrowsePreviousFlight();
}

void KeySmartViewAllegiance(std::uint8_t) { CycleAllegianceFilter(); }

void KeyToggleSmartView(std::uint8_t) { ToggleSmartView(); }
void KeyToggleACMIView(std::uint8_t) { ToggleACMIView(); }
void KeyToggleACMIRecording(std::uint8_t) { ToggleACMIRecording(); }
void KeyOpenFlightMap(std::uint8_t) { OpenGameMap(); }

// ---- display, sound and settings ---------------------------------------------------------------

void KeyToggleNightVision(std::uint8_t) {
    // Switching off always loads the "redmoon" colours and NVG mode 0, whichever night palette was
    // active.
    if (NightVisionOn) {
        NightVisionOn = 0;
        SetNvgMode(0);
        setLevelColours("redmoon");
        return;
    }
    // Switching on needs a night palette. "redmoon" becomes "rednvg2", and the moon, when it is an
    // instance with a handle, runs sequence 11. "rednomo" becomes "rednvg". Any other palette
    // leaves night vision off.
    if (std::strcmp(LevelColourName, "redmoon") == 0) {
        setLevelColours("rednvg2");
        // The moon's night-vision look.
        if (HeavenlyBody.handle > 0 && HeavenlyBody.isInstance) ssRunSequence(HeavenlyBody.handle, 11);
    } else if (std::strcmp(LevelColourName, "rednomo") == 0) setLevelColours("rednvg");
    else return;  // daylight: no night vision
    NightVisionOn = 1;
    SetNvgMode(1);
}

void ToggleNightVision() { KeyToggleNightVision(0); }

// Toggles only when the wanted state differs. In daylight the toggle refuses, so SetNightVision(1)
// can leave NightVisionOn at 0.
void SetNightVision(int on) {
    if ((NightVisionOn != 0) != (on != 0)) ToggleNightVision();
}

void KeyNextHudColour(std::uint8_t) {
    // The index wraps from 7 to 0; HUDCOL takes the low byte of the table entry, and the choice is
    // written to GAME.CFG.
    HUDCOLIX = static_cast<std::uint8_t>((HUDCOLIX + 1) % 8);
    HUDCOL = static_cast<std::uint8_t>(HudColours[HUDCOLIX] & 0xFF);
    WriteGameCfg(0);
}

void KeyToggleHudFlag(std::uint8_t) { HudDisplayFlag ^= 1; }
void KeyToggleVVectorFlag(std::uint8_t) { VelocityVectorFlag ^= 1; }

void KeyCycleCockpitSelector(std::uint8_t) {
    // Cycles 0, 1, 2 while flying; at any other time the key does nothing.
    if (IsFlying()) CockpitSelector = static_cast<std::uint8_t>((CockpitSelector + 1) % 3);
}

void KeyWorldDetail(std::uint8_t) {
    // Play state 3 ignores the key, as it does the other keys that check it.
    if (PlayState == 3) return;
    static const char* names[4] = {"LOW", "MEDIUM", "HIGH", "Custom"};
    // Steps LOW, MEDIUM, HIGH, Custom and back: from HIGH (2) it goes to Custom (3), and from
    // Custom to LOW (0).
    const int level = (GameOptions[OPTION_DETAIL] + 1) % 4;
    char text[40];
    std::snprintf(text, sizeof text, "%s %s", "WORLD DETAIL:", names[level]);
    SetGameMessage(text, 0, 10, 4);
    SetDetailOption(static_cast<std::uint8_t>(level));
    // Every option is marked changed, so the apply step sees all of them as changed, not only the
    // detail.
    for (int option = 0; option < GAME_OPTION_COUNT; ++option) GameOptionsChanged[option] = 1;
    ApplyChangedFeatures(0);
}

void KeyToggleSound(std::uint8_t) {
    // The flag flips first. In a network game with no player plane it is forced to 0, so the
    // sounds resume instead.
    PauseRequest ^= 1;
    if (NetGameActive) {
        const Plane* plane = playerPlane();
        if (!plane) PauseRequest = 0;
    }
    if (PauseRequest) PauseAllSounds();
    else ResumeAllSounds();
    // A network game then sends the player info and flushes the block.
    if (NetGameActive) {
        SendNetPlayerInfo();
        SendNetBlock(0);
    }
}

void KeySpeechQuality(std::uint8_t) {
    std::uint8_t& quality = GameOptions[OPTION_SPEECH_QUALITY];
    // Cycles 0, 1, 2; any value above 2 also goes to 0.
    quality = static_cast<std::uint8_t>(quality >= 2 ? 0 : quality + 1);
    GameOptionsChanged[OPTION_SPEECH_QUALITY] = 1;
    ApplySpeechQuality();
    EnableFeature(0);
}

namespace {
void stepBrightness(float step) {
    // While the hardware layer runs, brightness is its gamma level: each press moves it by 0.01
    // whatever the step, up only below 20 and down only above 0.02.
    if (hwaclRunning()) {
        if (step > 0 && HardwareGammaLevel < 20.0f) HardwareGammaLevel += 0.01f;
        if (step < 0 && HardwareGammaLevel > 0.02f) HardwareGammaLevel -= 0.01f;
        hwaclSetColourControls(HardwareGammaLevel);
        return;
    }
    // Otherwise each channel bias moves by the step within 0.1-0.9 (0.5 becomes 0.55 on Brighter),
    // and the curves are rebuilt from the three biases.
    for (float& bias : BrightnessBias) bias = std::clamp(bias + step, 0.1f, 0.9f);
    BuildResponseCurves(BrightnessBias[0], BrightnessBias[1], BrightnessBias[2]);
    SetPalette(WorkingPalette);
}
}  // namespace

void KeyBrighter(std::uint8_t) { stepBrightness(0.05f); }
void KeyDarker(std::uint8_t) { stepBrightness(-0.05f); }

void BuildResponseCurves(float red, float green, float blue) {
    const float biases[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        // Each entry maps i to 63u / ((1/bias - 2)(1 - u) + 1) with u = i/63, so the ends are 0
        // and 63 for any bias inside the range. Bias 0.5 makes the factor 0 and the curve linear.
        // At i = 32, bias 0.25 gives 16 and bias 0.75 gives 47. Biases outside 0-1 are clamped
        // first.
        const double bias = std::clamp(static_cast<double>(biases[c]), 0.0, 1.0);
        for (int i = 0; i < 64; ++i) {
            const double u = i / 63.0;
            // The ends would divide by zero (a bias of 0 everywhere, 1 at black): a bias of 0
            // gives the darkest curve (0 but at the top), 1 the brightest (63 but at black).
            const double value = bias <= 0.0   ? (i == 63 ? 63.0 : 0.0)
                                 : bias >= 1.0 ? (i == 0 ? 0.0 : 63.0)
                                               : 63.0 * u / ((1.0 / bias - 2.0) * (1.0 - u) + 1.0);
            ResponseCurves[c][i] = static_cast<std::uint8_t>(std::clamp(value, 0.0, 63.0));
        }
    }
}

void KeyToggleFlashClouds(std::uint8_t) {
    FlashCloudsFlag ^= 1;
    GameOptions[OPTION_FLASH_CLOUDS] = static_cast<std::uint8_t>(FlashCloudsFlag);
}
void KeyToggleAntialiasing(std::uint8_t) { AntialiasFlag ^= 1; }
// Any non-zero value becomes 1.
void SetAntialiasFlag(std::uint8_t value) { AntialiasFlag = value ? 1 : 0; }
void KeyHardwareFlagA(std::uint8_t) { HardwareFlagA ^= 1; }
// Counts up from 10; after 501 the next press wraps to 10.
void KeyHardwareStep(std::uint8_t) { HardwareValue = HardwareValue > 500 ? 10 : HardwareValue + 1; }

void HardwareEnterHook() {
    // The hardware layer receives the addresses of these cells and reads them itself;
    // HardwareLeaveHook withdraws them with null.
    hwaclSetFlashCloudsFlag(&FlashCloudsFlag);
    hwaclSetAntialiasFlag(&AntialiasFlag);
    shadowCell = GameOptions[38];
    hwaclSetPlayerShadowFlag(&shadowCell);
    hwaclSetFadeSwitch(&HardwareFlagA);
    SetTimeSlotFunction(GameTimeSlot);
    SetPalette(WorkingPalette);
}

void HardwareLeaveHook() {
    hwaclSetFlashCloudsFlag(nullptr);
    hwaclSetAntialiasFlag(nullptr);
    hwaclSetPlayerShadowFlag(nullptr);
    hwaclSetFadeSwitch(nullptr);
}

void KeyRecentreJoystick(std::uint8_t) {
    const Plane* plane = playerPlane();
    // Needs a DirectInput joystick, a player plane and flight; damage above 50 in entry 6 or 12
    // also refuses it.
    if (!IsDirectInputJoystickPresent() || !plane || !IsFlying()) return;
    if (plane->damage[6] > 50 || plane->damage[12] > 50) return;
    // The current raw stick and rudder readings become the centres and are written to GAME.CFG;
    // RUDDER_MID keeps the low 16 bits of rawZ.
    JOY_X_VALUE = Joystick.rawX;
    JOY_Y_VALUE = Joystick.rawY;
    RUDDER_MID = static_cast<std::uint16_t>(Joystick.rawZ & 0xFFFF);
    WriteGameCfg(0);
}

void KeyFrameScreenshot(std::uint8_t) {
    // Acts only when the current frame table has a screenshot routine.
    if (CurrentFrameTable && CurrentFrameTable->screenshot) CurrentFrameTable->screenshot();
}

// ---- game flow ---------------------------------------------------------------------------------

void KeyLeaveCockpit(std::uint8_t) {
    if (PlayState == 3) return;
    // In demo control, any press ends the level at once.
    if (PlayerState.controlMode == CONTROL_MODE_DEMO) {
        LevelEnd = 1;
        return;
    }
    // The first press arms the key and restarts the message tick count. The second press disarms
    // it, and opens the AWACS map only if MessageTicks is still 30 or less. A late second press
    // just disarms, so the next press arms again.
    if (!EscArmed) {
        EscArmed = 1;
        MessageTicks = 0;
        return;
    }
    EscArmed = 0;
    if (MessageTicks <= 30) {
        StopAllBeeps();
        EnterAwacsMap();
    }
}

namespace {

// The players in the network game (1 in single play).
int netPlayerCount() {
    int count = 0;
    // Entries whose comms id is negative are not counted.
    for (const NetPlayer& player : NetPlayers)
        if (player.commsId >= 0) ++count;
    return count;
}

void setLocalPlayerState(std::uint8_t state) {
    // Does nothing when the local comms id has no player entry.
    if (NetPlayer* me = GetNetPlayer(LocalCommsId)) me->status = state;
}

// The steps every way out of the flight shares: the level ends, leaving in
// the air is marked for the debrief, the ACMI recording stops.
void leaveFlight() {
    // Each leaving answer of the end-mission menu calls this before its network and sound steps.
    // QuitWhileAirborne is set only when a plane exists and is off the ground.
    LevelEnd = 1;
    const Plane* plane = playerPlane();
    if (plane && !plane->onGround) QuitWhileAirborne = 1;
    StopACMIRecording();
}

}  // namespace

void RunEndMissionMenu(std::uint8_t) {
    // In a campaign the menu opens only in play states 0, 1, 3 and 5; other game modes always
    // reach it.
    if (GameMode == GAME_MODE_CAMPAIGN && !(PlayState == 0 || PlayState == 1 || PlayState == 3 || PlayState == 5)) return;
    // When the AWACS end-mission menu takes the key, nothing else happens.
    if (AwacsEndMissionMenu()) return;
    // Sounds are paused before the menu runs; only cancel resumes them, and every other answer
    // stops them.
    PauseAllSounds();
    const int answer = RunInFlightMenu();
    // True only in a network game with more than one player; it decides whether a host migration
    // or end-game message is sent.
    const bool several = NetGameActive && netPlayerCount() > 1;
    switch (answer) {
    case 1:  // quit the program
        leaveFlight();
        // Only a host with other players and migration allowed sends the migration. Then sounds,
        // music and CD stop, the configuration is written and trimmed, the fast 3D window closes
        // if it has an exit routine, and FatalError with an empty message follows.
        if (several && NetIsHost && NetHostMigrationAllowed) SendNetMigrateHost();
        StopAllSounds();
        PauseMusic(1);
        StopCD();
        WriteGameCfg(0);
        TrimGameCfg();
        if (FlightWindow.exitFast3DWindow) FlightWindow.exitFast3DWindow();
        FatalError("%s", "");
        break;
    case 2:  // end the mission
        StopAllSounds();
        leaveFlight();
        if (NetGameActive) LeaveNetworkGame();
        break;
    case 3:  // leave the network game
        leaveFlight();
        if (NetGameActive) {
            LeaveNetworkGame();
            if (several) {
                // A host with migration allowed sends the migration and waits 10 ticks, then
                // resets comms and takes status 6. A client sends the end-game message, flushes,
                // waits 10 ticks and takes status 2.
                if (NetIsHost) {
                    if (NetHostMigrationAllowed) {
                        SendNetMigrateHost();
                        SleepTicks(10);
                    }
                    ResetComms();
                    setLocalPlayerState(6);
                } else {
                    SendNetEndGame();
                    SendNetBlock(0);
                    SleepTicks(10);
                    setLocalPlayerState(2);
                }
            }
        }
        StopAllSounds();
        break;
    case 4:  // abort
        // Abort matches ending the mission except that sounds stop after leaving, not before.
        leaveFlight();
        if (NetGameActive) LeaveNetworkGame();
        StopAllSounds();
        break;
    default:  // cancel
        ResumeAllSounds();
        break;
    }
    // Every answer, cancel included, finishes with DoCockpitZoom(255, 3).
    DoCockpitZoom(255, 3);
}

void KeyInFlightOptions(std::uint8_t) {
    if (PlayState == 3) return;
    // Music is suspended and sounds paused while the options run.
    SuspendFlightMusic();
    PauseAllSounds();
    OpenOptions();
    // A headless run's input script plays this loop too.
    while (!PeekGuiEvent()) {
        plat::inputScriptFrame();
        SleepTicks(50);
    }
    // Runs until a handler returns non-zero. Only events for the title bar, options and
    // multiplayer help windows are handled; others are dropped unhandled, and every event is
    // dropped after its handler.
    for (int closed = 0; !closed;) {
        FrontEndTick();
        plat::inputScriptFrame();
        if (GuiEvent* event = PeekGuiEvent()) {
            const int window = event->window ? event->window->windowId : -1;
            if (window == TITLE_BAR_WINDOW_ID) {
                closed = TitleBarEvent(event);
            } else if (window == OPTIONS_WINDOW_ID) {
                if (event->kind == DM_BUTTONPRESSED) PlayGuiEffect(2);
                closed = OptionsEvent(event);
            } else if (window == MP_HELP_WINDOW_ID) {
                closed = MpHelpEvent(event);
            }
            DropGuiEvent();
        }
        OptionsFrame();
    }
    DoCockpitZoom(255, 3);
    // Sounds resume only when the game is not paused; the music resumes in any case.
    if (!Paused) ResumeAllSounds();
    ResumeFlightMusic();
}

void KeyTimeSkip(std::uint8_t) {
    // Refused outside flight, in arcade mode, in a network game or while a skip runs.
    if (!IsFlying() || GameMode == GAME_MODE_ARCADE || NetGameActive || SkipInProgress) return;
    if (NETMODE) {
        SetGameMessage("CANNOT TIMESKIP", 0, 100, 5);
        return;
    }
    // Nothing happens while paused; a SkipTime result of 0 sends the skip-failed message.
    if (!Paused && SkipTime(600) == 0) SendNetServerSkipFail();
}

void KeyToggleTimeWarp(std::uint8_t) {
    if (!IsFlying()) return;
    // Single play resets the impact predictor and flips the request.
    if (!NetGameActive) {
        ResetImpactPredictor();
        TimeWarpRequest ^= 1;
        return;
    }
    const Plane* plane = playerPlane();
    // In a network game, time warp must be allowed and the player's plane must have wing position
    // bits 0. The new state is then sent and flushed.
    if (!NetTimeWarpAllowed || !plane || (plane->flightSlot & WING_POSITION_MASK) != 0) return;
    ResetImpactPredictor();
    TimeWarpRequest ^= 1;
    SendNetTimewarp(TimeWarpRequest);
    SendNetBlock(0);
}

// ---- cheat mode --------------------------------------------------------------------------------

void KeyScreenshot(std::uint8_t) {
    // Cheat mode only.
    if (!CheatMode) return;
    char name[24];
    // Probes SCRN<n>.LBM from ScreenshotNumber upward and saves to the first name that cannot be
    // opened: with SCRN0 and SCRN1 present, it writes SCRN2.LBM. The number wraps from 0x7FFF to
    // 0, and after 32767 tries the last name tried is used. The number is kept, so the next press
    // starts its probe at the file just saved.
    for (int tries = 0; tries < 32767; ++tries) {
        std::snprintf(name, sizeof name, "SCRN%hd.LBM", ScreenshotNumber);
        const int handle = FileOpenRead(name);
        if (handle < 0) break;
        FileClose(handle);
        ScreenshotNumber = static_cast<std::int16_t>((ScreenshotNumber + 1) & 0x7FFF);
    }
    SaveScreenLbm(name, &WorkingPalette.rgb[0][0], 0);
}

// Next wraps 17 to 0, and Previous stops at 0. Without cheat mode, either key resets the page to
// 0.
void KeyNextDebugPage(std::uint8_t) { DebugPage = CheatMode ? static_cast<std::uint8_t>(DebugPage >= 17 ? 0 : DebugPage + 1) : 0; }
void KeyPrevDebugPage(std::uint8_t) { DebugPage = CheatMode && DebugPage > 0 ? static_cast<std::uint8_t>(DebugPage - 1) : 0; }

void KeyAddMinute(std::uint8_t) {
    if (!CheatMode) return;
    // Adds 3000 ticks to the game clock, then sets the palette for the new time.
    AddGameTimeTicks(&GameClock, 3000);
    SetTimeOfDayPalette();
}

void KeyNextTimeOfDay(std::uint8_t) {
    if (!CheatMode) return;
    static const char* palettes[10] = {"red0600", "red0800", "red1000", "red1200", "red1400",
                                       "red1600", "red1800", "red2000", "redmoon", "rednomo"};
    static const std::uint8_t hours[10] = {6, 8, 10, 12, 14, 16, 18, 20, 22, 0};
    // Steps through 0-9 in a cycle; each step picks the palette and sets the clock's hour, leaving
    // the minutes. From step 7 to 8: "redmoon", hour 22, "Moonlit Night". Step 9 is "rednomo" at
    // hour 0. The first press from the start value 0 goes to step 1, "red0800".
    TimeOfDayStep = static_cast<std::uint8_t>((TimeOfDayStep + 1) % 10);
    texmgrReset();
    // The day and the moonlit night light from "lighting.txt", the moonless
    // night from "nomonlig.txt".
    if (TimeOfDayStep == 9) {
        UseNoMoonLighting();
        TimeOfDayLighting = "No Moon at night";
    } else {
        UseMoonLighting();
        TimeOfDayLighting = TimeOfDayStep == 8 ? "Moonlit Night" : "Day";
    }
    setLevelColours(palettes[TimeOfDayStep]);
    GameClock.hour = hours[TimeOfDayStep];
}

void KeyLegacyMfdButton(std::uint8_t) {
    if (CheatMode && IsFlying()) PressLegacyMFDButton(13, 2);
}
void KeyToggleOption4(std::uint8_t) {
    // Option 4 also gates rearming and player flag 5 in network games.
    if (CheatMode) GameOptions[4] ^= 1;
}
void KeyToggleGameTextFlag(std::uint8_t) {
    if (CheatMode && IsFlying()) GameTextFlag ^= 1;
}
void KeyRearm(std::uint8_t) {
    Plane* plane = playerPlane();
    // Needs cheat mode, flight and a player plane, and in a network game option 4 must be on. Fuel
    // capacity is recomputed after the rearm.
    if (!CheatMode || !IsFlying() || !plane || (NetGameActive && !GameOptions[4])) return;
    RearmPlayerFlight();
    UpdateFuelCapacity(plane);
}
void KeyTogglePlayerFlag5(std::uint8_t) {
    if (CheatMode && (!NetGameActive || GameOptions[4])) PlayerControlState.flags ^= CONTROL_FLAG5;
}
void KeyMissionPlanner(std::uint8_t) {
    if (!CheatMode) return;
    PlayState = MAP_STATE_PLANNER;
    RevealMissSel(-1);
    ShowMouseCursor(1);
}
void KeyDemoClock(std::uint8_t) {
    if (CheatMode) ToggleLetterbox();
}

// ---- calibration layout ------------------------------------------------------------------------

void KeyCalibrate(std::uint8_t code) {
    struct Row {
        std::uint8_t code;
        int value, sign, coarse, fine;
    };
    // Each row holds a scan code, a value index, a direction, a coarse step and a fine step (used
    // with Shift). Code 80 changes value 2 by -640, or by -64 with Shift; codes 73 and 81 move
    // value 3 by 256 or by 16. Other codes do nothing.
    static const Row rows[] = {{72, 2, 1, 640, 64}, {80, 2, -1, 640, 64}, {77, 0, 1, 640, 64}, {75, 0, -1, 640, 64},
                               {71, 1, 1, 640, 64}, {79, 1, -1, 640, 64}, {73, 3, 1, 256, 16}, {81, 3, -1, 256, 16}};
    for (const Row& row : rows)
        if (row.code == code) CalibrationChangeZoom(row.value, row.sign * (ShiftDown ? row.fine : row.coarse));
}

// Minus lowers the value the last calibration drag changed, equals raises it.
void KeyCalibrateCounter(std::uint8_t code) { CalibrationStepAdjusted(code == 12 ? -1 : 1); }
