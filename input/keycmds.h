// The key commands the banks hold: display buttons, radio, weapons, targets
// and aircraft systems (keycmds.cpp); views, display and sound settings,
// game flow, cheat-mode and calibration keys (viewkeys.cpp). Each is called
// with the key code; the parameterised ones take theirs from the key code
// (radio channel = code - 1; the keypad's cockpit zoom numbers; the view
// names of the function keys). Game thread.
#pragma once

#include <cstdint>

// ---- shared state ----------------------------------------------------------------------------

// True while a plane is flown (player mode 7).
bool IsFlying();
// The HUD master modes.
constexpr std::uint8_t HUD_MODE_ILS = 2, HUD_MODE_AA = 3, HUD_MODE_AG = 4, HUD_MODE_NAV = 5, HUD_MODE_REF = 6;
void SetHudMode(std::uint8_t mode);

// ---- keycmds.cpp -----------------------------------------------------------------------------

void KeyToggleUndercarriage(std::uint8_t);
void KeyCycleLantirnMode(std::uint8_t);
void KeyOpenCloseBay(std::uint8_t);
void KeyLaunchDecoy(std::uint8_t);
void KeyReleaseChaff(std::uint8_t);
void KeyReleaseFlare(std::uint8_t);
void KeyCycleFireMode(std::uint8_t);
void KeyIncRange(std::uint8_t);
void KeyDecRange(std::uint8_t);
void KeyTargetCycleMode(std::uint8_t);
void KeyCountermeasures(std::uint8_t);
void KeyArmMfdKeys(std::uint8_t);
void KeyRadioChannel(std::uint8_t code);
void SendCommsChoice();
void KeyReplyYes(std::uint8_t);
void KeyReplyNo(std::uint8_t);
void KeyRepeatLastMessage(std::uint8_t);
// The hold a reply to a message of type 9 (a vector call) puts on the
// player's flight (PlayerState.replyTimer, ms).
constexpr std::int16_t REPLY_HOLD_MS = 15000;
void KeyWingmanAttack(std::uint8_t);
void KeyCommsMenu(std::uint8_t);
void KeyWingmanMenu(std::uint8_t);
void KeyOtherMenu(std::uint8_t);
void SelectAAMode();
void SelectAGMode();
void KeySelectAAMode(std::uint8_t);
void KeySelectAGMode(std::uint8_t);
void KeyAirToAirWeapon(std::uint8_t);
void KeyCycleHudMode(std::uint8_t);
void KeyTrigger(std::uint8_t);
void KeyTargetNearestAircraft(std::uint8_t);
void KeyCycleTarget(std::uint8_t);
void KeyTargetByPage(std::uint8_t);
void KeyShootListTarget(std::uint8_t);
void KeyBuildShootList(std::uint8_t);
void KeyNextShootListTarget(std::uint8_t);
void KeyToggleLeftEngine(std::uint8_t);
void KeyToggleRightEngine(std::uint8_t);
void KeyThrottleStepUp(std::uint8_t);
void KeyThrottleStepDown(std::uint8_t);
void KeyFullThrottle(std::uint8_t);
void KeyToggleCanopy(std::uint8_t);
void KeyToggleWheelBrakes(std::uint8_t);
void KeyToggleAutopilot(std::uint8_t);
void KeyAutoLevel(std::uint8_t);
void KeyEject(std::uint8_t);
void KeyNextWaypoint(std::uint8_t);
// Whether a player system is damaged beyond what the autopilot accepts.
bool AutopilotBlockedByDamage();
// Hands the autopilot's throttle to the engines (unless overridden), clears
// the autopilot bit and says warning 50; nothing when it is not engaged.
void DisengageAutopilot();
void KeyPrevWaypoint(std::uint8_t);
// The message shown by the EMCON guard.
constexpr const char* EMCON_MESSAGE = "You must be in EMCON 2 or higher to send messages";
// Throttle of a "step" (full dry power).
constexpr double THROTTLE_STEP = 0.555555;

// ---- viewkeys.cpp ----------------------------------------------------------------------------

void KeyViewByName(const char* name);
void KeyViewPlain(std::uint8_t code);    // "F1" .. "F10" by function key; keypad 8 is "F1"
void KeyViewShifted(std::uint8_t code);  // "SF1" .. "SF10"
void KeyLookStepLeft(std::uint8_t);
void KeyLookStepRight(std::uint8_t);
void KeyCockpitZoom(std::uint8_t code);  // keypad 1, 2, 3, 0, 4, 5, 6: instrument bits 1, 2, 4, 64, 8, 16, 32
void KeyToggleWideView(std::uint8_t);
void KeyNextViewObject(std::uint8_t);
void KeyPrevViewObject(std::uint8_t);
void KeySmartViewHold(std::uint8_t code);  // Shift+Z hold mode 2, Shift+102nd key 1
void KeySmartViewAllegiance(std::uint8_t);
void KeyToggleSmartView(std::uint8_t);
void KeyToggleACMIView(std::uint8_t);
void KeyToggleACMIRecording(std::uint8_t);
void KeyOpenFlightMap(std::uint8_t);
void KeyToggleNightVision(std::uint8_t);
void ToggleNightVision();
// Switches night vision on (1) or off (0) through the key's steps.
void SetNightVision(int on);
void KeyNextHudColour(std::uint8_t);
void KeyToggleHudFlag(std::uint8_t);
void KeyToggleVVectorFlag(std::uint8_t);
void KeyCycleCockpitSelector(std::uint8_t);
void KeyWorldDetail(std::uint8_t);
void KeyToggleSound(std::uint8_t);
void KeySpeechQuality(std::uint8_t);
void KeyBrighter(std::uint8_t);
void KeyDarker(std::uint8_t);
void BuildResponseCurves(float red, float green, float blue);
void KeyToggleFlashClouds(std::uint8_t);
void KeyToggleAntialiasing(std::uint8_t);
// The ANTIALIASING option's value into the antialiasing cell the key toggles.
void SetAntialiasFlag(std::uint8_t value);
void KeyHardwareFlagA(std::uint8_t);
void KeyHardwareStep(std::uint8_t);
void KeyRecentreJoystick(std::uint8_t);
void KeyFrameScreenshot(std::uint8_t);
void KeyLeaveCockpit(std::uint8_t);
void RunEndMissionMenu(std::uint8_t);
void KeyInFlightOptions(std::uint8_t);
void KeyTimeSkip(std::uint8_t);
void KeyToggleTimeWarp(std::uint8_t);
void KeyScreenshot(std::uint8_t);
void KeyNextDebugPage(std::uint8_t);
void KeyPrevDebugPage(std::uint8_t);
void KeyAddMinute(std::uint8_t);
void KeyNextTimeOfDay(std::uint8_t);
void KeyLegacyMfdButton(std::uint8_t);
void KeyToggleOption4(std::uint8_t);
void KeyToggleGameTextFlag(std::uint8_t);
void KeyRearm(std::uint8_t);
void KeyTogglePlayerFlag5(std::uint8_t);
void KeyMissionPlanner(std::uint8_t);
void KeyDemoClock(std::uint8_t);
// The calibration layout's commands.
void KeyCalibrate(std::uint8_t code);
void KeyCalibrateCounter(std::uint8_t code);
// The hardware layer's start and stop hooks (the front end installs them).
void HardwareEnterHook();
void HardwareLeaveHook();

// State of these commands.
// HUDCOLIX, RUDDER_MID and NETMODE are kept in "GAME.CFG" (missions/gamecfg).
extern std::uint8_t HUDCOLIX;            // 0-7
extern std::uint16_t RUDDER_MID;         // the joystick's rudder centre (GAME.CFG only)
extern std::uint8_t WideAngleView;       // the current view's wide-angle flag
extern float BrightnessBias[3];          // 0.5 at start
extern float HardwareGammaLevel;         // 1.0 at start
extern std::uint8_t DebugPage;           // 0-17
extern std::uint8_t EscArmed;
extern std::uint16_t MessageTicks;       // the shared message tick counter
// Night vision on (1): the night-vision palette is up; the AWACS map turns it
// off through SetNightVision when it opens.
extern std::uint8_t NightVisionOn;
extern std::uint8_t GameTextFlag;
// The hardware layer's option cells: flash clouds, antialiasing, the fade switch
// (1 at start; the fades read it) and the hardware step value (10-500).
extern std::int32_t FlashCloudsFlag, AntialiasFlag, HardwareFlagA, HardwareValue;
extern std::int16_t ScreenshotNumber;
extern std::uint8_t TimeOfDayStep;
// The lighting of the time-of-day step: "Day", "Moonlit Night" or "No Moon at night".
extern const char* TimeOfDayLighting;
// GAME.CFG's NETMODE (time skip refused while set).
extern std::uint8_t NETMODE;
