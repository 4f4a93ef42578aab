/*
 * Keeps the display state that the MFD buttons drive, and the table that binds button command
 * names to handlers. That state covers which page each layout shows, map and overlay switches,
 * radar range, fire settings and the wingman choice. Each handler gets the MFD and the button and
 * reads the button's state. In a pass with BUTTON_IN_RESET set, handlers put their defaults back,
 * and many do nothing then. SetRadarRange derives the other range values from one step, and EMCON
 * levels 1 to 5 live on the player's plane and are mirrored on the emcon buttons.
 */
#include "cockpit/dispcmd.h"

#include <cstdio>
#include <cstring>

#include "acmi/acmi.h"
#include "avionics/pod.h"
#include "ai/flightquery.h"
#include "avionics/shootlist.h"
#include "cockpit/buttons.h"
#include "cockpit/hudvars.h"
#include "cockpit/layouts.h"
#include "cockpit/syspages.h"
#include "input/controls.h"
#include "input/keycmds.h"
#include "net/netplane_pending.h"
#include "render/ss.h"
#include "sim/cockpitcmd_pending.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"
#include "sound/vocal_pending.h"
#include "sound/warnings_pending.h"

// The page number each layout shows; the selectPage rows set them and ResetDisplayCommandState
// puts all back to 0.
std::int32_t leftPage = 0, centrePage = 0, rightPage = 0, bottomPage = 0, srightPage = 0, tcentrePage = 0,
             sleftPage = 0;
std::uint8_t showOwnSensorOnly = 0, showPlanes = 1, showGBased = 1, showRadars = 1, showWeaponRange = 1;
std::uint8_t showRangeData = 1, showAltitudeData = 1;
std::int32_t showDataText = 1;
std::int32_t artiOnLeft = 1, artiOnCentre = 1, artiOnRight = 1, artiOnBottom = 1;
std::int32_t showWaypoints = 1, overlayMap = 0, showMapNames = 0, showPitchLadder = 1;
std::int32_t wingmanIndex = 1, wingmanIsSelf = 1;
std::int16_t fireNumber = 0, fireDelay = 0;
std::uint8_t ilsMarkers = 0;

// Radar ranges indexed by rangeStep, shortest first.
const std::int32_t RadarRangeTable[RADAR_RANGE_STEPS] = {11, 40, 50, 100, 200};
std::int16_t rangeStep = 0;
// This and the three values below are derived from the table by SetRadarRange and stay 0 until it
// runs.
std::int32_t radarRange = 0;
std::int32_t radarRangeHud = 0;
std::int32_t radarRangeScale = 0;
double radarRangeMetres = 0.0;

// Puts every switch back to its initial value and rangeStep to 0; the derived range values keep
// their last values until the next SetRadarRange.
void ResetDisplayCommandState() {
    leftPage = centrePage = rightPage = bottomPage = srightPage = tcentrePage = sleftPage = 0;
    showOwnSensorOnly = 0;
    showPlanes = showGBased = showRadars = showWeaponRange = 1;
    showRangeData = showAltitudeData = 1;
    showDataText = 1;
    artiOnLeft = artiOnCentre = artiOnRight = artiOnBottom = 1;
    showWaypoints = 1;
    overlayMap = showMapNames = 0;
    showPitchLadder = 1;
    wingmanIndex = wingmanIsSelf = 1;
    fireNumber = fireDelay = 0;
    ilsMarkers = 0;
    rangeStep = 0;
}

// Steps outside the table clamp to 0 or 4. Each multiplication comes before its division, so step
// 1 (40) gives a HUD range of 40*5656/3/750 = 100, a scale of 81920/3 = 27306 and 74160 metres.
void SetRadarRange(int step) {
    step = step < 0 ? 0 : step >= RADAR_RANGE_STEPS ? RADAR_RANGE_STEPS - 1 : step;
    radarRange = RadarRangeTable[step];
    radarRangeHud = radarRange * 5656 / 3 / 750;
    radarRangeScale = radarRange * 2048 / 3;
    radarRangeMetres = radarRange * 1854.0;
}

// Levels outside 1..4 become 5, and only level 1 turns the radar off. Without a player plane
// nothing changes, buttons included.
void SetEmconLevel(int level) {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    if (level < 1 || level > 4) level = 5;
    plane->radarOn = level != 1 ? 1 : 0;
    for (int n = 1; n <= 5; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "emcon%d", n);
        // The chosen level's button on, the other four off.
        mfdSetButton(n == level ? 1 : 0, name, nullptr, nullptr);
    }
    plane->emconLevel = static_cast<std::uint8_t>(level);
}

// Maps levels to buttons the same way as SetEmconLevel, but acts through a button press.
void PressEmconButton(int level) {
    char name[8];
    std::snprintf(name, sizeof name, "emcon%d", level >= 1 && level <= 4 ? level : 5);
    mfdPressButton(name, nullptr, nullptr);
}

namespace {

// True during the pass that puts buttons back to their defaults.
bool inReset(const MFDButton* button) { return (button->flags & BUTTON_IN_RESET) != 0; }
bool isOn(const MFDButton* button) { return button->state != 0; }
// G1: nothing in the reset pass while the button is off.
bool skipG1(const MFDButton* button) { return inReset(button) && !isOn(button); }

// Null while there is no player plane; the handlers that touch the plane return or skip that part
// then.
Plane* playerPlane() { return GetPlane(PlayerPlaneId); }

void say(int warning, int timeout) { SayBettyWarning(warning, timeout); }

// ---- page selections ("on only") --------------------------------------------------------------

template <std::int32_t* Page, std::int32_t Value>
void selectPage(MFD*, MFDButton* button) {
    if (isOn(button)) *Page = Value;
}

// ---- flags that follow their button ------------------------------------------------------------

template <typename T, T* Flag>
void follows(MFD*, MFDButton* button) {
    *Flag = isOn(button) ? 1 : 0;
}

// Shared by all five ToggleAutoEmcon rows. Turned on in the reset pass, it also sets the longest
// range (step 4, 200); turned on by hand, it speaks warning 17 instead.
void toggleAutoEmcon(MFD*, MFDButton* button) {
    if (isOn(button)) {
        if (inReset(button)) {
            rangeStep = 4;
            SetRadarRange(4);
        } else {
            say(17, 12);
        }
        AUTOEMCON = 1;
    } else {
        AUTOEMCON = 0;
    }
}

// One instantiation per level row. A chosen level ends automatic EMCON and switches all five
// ToggleAutoEmcon buttons off; the voice call 22 + Level (25 for level 3) is made only outside the
// reset pass.
template <int Level>
void emcon(MFD*, MFDButton* button) {
    if (skipG1(button)) return;
    if (Plane* plane = playerPlane()) {
        plane->emconLevel = Level;
        plane->radarOn = Level != 1 ? 1 : 0;
    }
    AUTOEMCON = 0;
    if (!inReset(button)) say(22 + Level, 11);
    for (int n = 1; n <= 5; ++n) {
        // Long enough for ToggleAutoEmcon5 and its terminator.
        char name[20];
        std::snprintf(name, sizeof name, "ToggleAutoEmcon%d", n);
        mfdSetButton(0, name, nullptr, nullptr);
    }
}

void f9(MFD*, MFDButton* button) {
    if (skipG1(button)) return;
    KeyCycleHudMode(0);
}

// Sets the autopilot page on the layout whose name matches exactly, case included; other MFD
// names, or an off button, change nothing.
void selectAutopilot(MFD* mfd, MFDButton* button) {
    if (!isOn(button) || mfd == nullptr || mfd->name == nullptr) return;
    static const struct {
        const char* name;
        std::int32_t* page;
    } layouts[] = {{"Left", &leftPage}, {"Centre", &centrePage}, {"Right", &rightPage}, {"Bottom", &bottomPage},
                   {"SRight", &srightPage}};
    for (const auto& layout : layouts)
        if (std::strcmp(mfd->name, layout.name) == 0) *layout.page = PAGE_AUTOPILOT;
}

// Wraps both ways: level 5 forward gives 1, level 1 backward gives 5, and a stored 0 forward gives
// 1. The new level then goes through PressEmconButton.
void cycleEmcon(MFDButton* button, int step) {
    if (skipG1(button)) return;
    Plane* plane = playerPlane();
    if (plane == nullptr) return;
    int level = plane->emconLevel + step;
    if (level > 5) level = 1;
    if (level < 1) level = 5;
    plane->emconLevel = static_cast<std::uint8_t>(level);
    plane->radarOn = level != 1 ? 1 : 0;
    AUTOEMCON = 0;
    PressEmconButton(level);
}
void cycleEmconForwards(MFD*, MFDButton* button) { cycleEmcon(button, 1); }
void cycleEmconBackwards(MFD*, MFDButton* button) { cycleEmcon(button, -1); }

// Both stop at the table's ends but still call SetRadarRange, so the derived values are refreshed
// even when the step did not move.
void decRange(MFD*, MFDButton*) {
    if (rangeStep > 0) --rangeStep;
    SetRadarRange(rangeStep);
}
void incRange(MFD*, MFDButton*) {
    if (rangeStep < RADAR_RANGE_STEPS - 1) ++rangeStep;
    SetRadarRange(rangeStep);
}

// In the reset pass with the button off, the index becomes the player's wing position in a network
// game and 0 otherwise, and wingmanIsSelf is left alone.
void cycleWingmanSys(MFD*, MFDButton* button) {
    Plane* plane = playerPlane();
    if (skipG1(button)) {
        wingmanIndex = NetGameActive && plane != nullptr ? (plane->flightSlot & WING_POSITION_MASK) >> WING_POSITION_SHIFT
                                                         : 0;
        return;
    }
    if (plane == nullptr) return;
    const Flight* flight = GetFlight(plane->flight);
    const int members = flight != nullptr ? flight->memberCount : 0;
    // Wraps at the flight's member count: with 4 members, index 3 goes to 0; with no flight, every
    // press gives 0.
    ++wingmanIndex;
    if (wingmanIndex >= members) wingmanIndex = 0;
    // True only when the chosen slot holds the player's plane; an index at or past FLIGHT_MEMBERS
    // counts as not self.
    wingmanIsSelf = flight != nullptr && wingmanIndex < FLIGHT_MEMBERS && flight->members[wingmanIndex] == PlayerPlaneId;
}

// Cycles 0, 1, 2 and back to 0, but while hudmode is 3, mode 1 goes straight to 0; the reset pass
// sets 0.
void cycleFireMode(MFD*, MFDButton* button) {
    if (inReset(button)) {
        FIREMODE = 0;
        return;
    }
    if (FIREMODE == 0)
        FIREMODE = 1;
    else if (FIREMODE == 1)
        FIREMODE = hudmode == 3 ? 0 : 2;
    else
        FIREMODE = 0;
}

// Steps up to the selected weapon's count: at 2 with 2 left it stays 2, and with none left it
// becomes 0. The reset pass sets 1; without a plane nothing changes.
void fireNumberInc(MFD*, MFDButton* button) {
    if (inReset(button)) {
        fireNumber = 1;
        return;
    }
    if (playerPlane() == nullptr) return;
    const int left = GetSelectedWeaponCount();
    int number = fireNumber + 1;
    if (number > left) number = left;
    if (left <= 0) number = 0;
    fireNumber = static_cast<std::int16_t>(number);
}

void fireNumberDec(MFD*, MFDButton* button) {
    if (inReset(button)) {
        fireNumber = 1;
        return;
    }
    // Never below 1.
    fireNumber = static_cast<std::int16_t>(fireNumber - 1 < 1 ? 1 : fireNumber - 1);
}

// Steps of 10 up to 3000; the reset pass sets 20, while fireDelayDec leaves the delay alone in
// that pass.
void fireDelayInc(MFD*, MFDButton* button) {
    if (inReset(button)) {
        fireDelay = 20;
        return;
    }
    fireDelay = static_cast<std::int16_t>(fireDelay + 10 > 3000 ? 3000 : fireDelay + 10);
}

void fireDelayDec(MFD*, MFDButton* button) {
    if (inReset(button)) return;
    // Down in steps of 10, never below 0.
    fireDelay = static_cast<std::int16_t>(fireDelay - 10 < 0 ? 0 : fireDelay - 10);
}

void toggleVocalWarnings(MFD*, MFDButton* button) {
    // Writes the live and the saved setting together, in the reset pass too.
    vocalWarnings = vocalWarningsSaved = isOn(button) ? 1 : 0;
}

void releaseChaff(MFD*, MFDButton* button) {
    if (skipG1(button)) return;
    DropChaff(PlayerPlaneId);
    say(1, 10);
}

void releaseFlare(MFD*, MFDButton* button) {
    if (skipG1(button)) return;
    DropFlare(PlayerPlaneId);
    say(0, 10);
}

// The weapon type launchDecoy looks for on the stations.
constexpr std::uint8_t DECOY_WEAPON = 74;

// Selects and releases from the first station holding that type with a nonzero count; that station
// stays selected afterwards. Nothing happens when no station has one.
void launchDecoy(MFD*, MFDButton* button) {
    if (skipG1(button)) return;
    Plane* plane = playerPlane();
    if (plane == nullptr) return;
    for (int station = 0; station < PLANE_STATIONS; ++station) {
        if (plane->stations[station].weaponType == DECOY_WEAPON && plane->stations[station].count != 0) {
            SelectPlayerStation(static_cast<std::uint8_t>(station));
            ReleaseSelectedWeapon();
            return;
        }
    }
}

void spoolDecoy(MFD*, MFDButton* button) {
    if (skipG1(button)) return;
    // Each press flips the spooled bit, whatever the button's state.
    PlayerControlState.flags2 ^= CONTROL2_DECOY_SPOOLED;
}

// ZoomImage asks the pod for 2 while on and 0 while off; the two zoom buttons ask for 1 and 0 on
// each press outside a skipped reset.
void zoomImage(MFD*, MFDButton* button) { PodRequests.zoom = isOn(button) ? 2 : 0; }
void increaseZoom(MFD*, MFDButton* button) {
    if (!skipG1(button)) PodRequests.zoom = 1;
}
void decreaseZoom(MFD*, MFDButton* button) {
    if (!skipG1(button)) PodRequests.zoom = 0;
}
void shootList(MFD*, MFDButton* button) {
    if (!skipG1(button)) BuildShootList();
}
void resetLantirn(MFD*, MFDButton* button) {
    if (!skipG1(button)) PodRequests.reset = 1;
}
// Track request 3 while on, 1 while off.
void trackLantirn(MFD*, MFDButton* button) { PodRequests.track = isOn(button) ? 3 : 1; }
void laseLantirn(MFD*, MFDButton* button) { PodRequests.laser = isOn(button) ? 1 : 0; }
void cycleLantirnMode(MFD*, MFDButton* button) {
    // Flips between 0 and 1.
    if (!skipG1(button)) LANTIRNMODE = static_cast<std::uint8_t>(1 - LANTIRNMODE);
}
void manTargetCycle(MFD*, MFDButton* button) {
    if (!skipG1(button)) AUTOCYCLE = 0;
}
void weaponImage(MFD*, MFDButton*) {}
// Toggles the right layout between the IRST and pod pages; from any other page it goes to IRST.
void cycleImage(MFD*, MFDButton* button) {
    if (!inReset(button)) rightPage = rightPage == PAGE_IRST ? PAGE_POD : PAGE_IRST;
}
void onBoardImage(MFD*, MFDButton* button) {
    if (!inReset(button)) rightPage = PAGE_POD;
}
void offBoardImage(MFD*, MFDButton* button) {
    if (!inReset(button)) rightPage = PAGE_WEAPON_IMAGE;
}

// Runs in the reset pass too, so the bay flag and the shape sequence (41 on, 42 off) follow the
// button's stored state.
void openCloseBay(MFD*, MFDButton* button) {
    Plane* plane = playerPlane();
    if (plane == nullptr) return;
    if (isOn(button)) {
        plane->flags |= PLANE_FLAG_MAIN_BAY;
        ssRunSequence(plane->shape, 41);
    } else {
        plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_MAIN_BAY);
        ssRunSequence(plane->shape, 42);
    }
}

// Index of the undercarriage entry in the plane's damage array; above 50, presses leave the gear
// alone.
constexpr int UNDERCARRIAGE_DAMAGE = 31;

// In the reset pass the button only mirrors whether the plane is on the ground; on the ground, a
// press forces it back on.
void toggleUndercarriage(MFD* mfd, MFDButton* button) {
    Plane* plane = playerPlane();
    if (plane == nullptr) return;
    if (inReset(button)) {
        mfdSetButton(plane->onGround ? 1 : 0, nullptr, button, mfd);
        return;
    }
    if (plane->onGround) {
        mfdSetButton(1, nullptr, button, mfd);
        return;
    }
    if (plane->damage[UNDERCARRIAGE_DAMAGE] > 50) return;
    // Above speed 150 while the gear is not wanted, the press is undone by setting the button to
    // the opposite of its state, and the gear is not lowered.
    if (plane->fmSpeed > 150.0f && !(plane->status & PLANE_GEAR_WANTED)) {
        mfdSetButton(static_cast<std::uint8_t>(1 - button->state), nullptr, button, mfd);
        return;
    }
    // Otherwise the wanted flag is set to the opposite of whether the gear is shown, with the
    // matching voice call; then the gear-call flag is cleared and the plane's status is sent.
    if (plane->status & PLANE_GEAR_SHOWN) {
        plane->status &= static_cast<std::uint16_t>(~PLANE_GEAR_WANTED);
        say(41, 14);
    } else {
        plane->status |= PLANE_GEAR_WANTED;
        say(42, 14);
    }
    PlayerControlState.flags2 &= static_cast<std::uint8_t>(~CONTROL2_GEAR_CALL_MADE);
    SendNetPlaneStatus(PlayerPlaneId);
}

// Indexed by N - 1 for RadioFrq1 to RadioFrq4.
constexpr const char* RADIO_TEXTS[4] = {"#RADIO FREQUENCY 1 SELECTED", "#RADIO FREQUENCY 2 SELECTED",
                                        "#RADIO FREQUENCY 3 SELECTED", "#RADIO FREQUENCY 4 SELECTED"};

// Ignored in the reset pass. Sets the flight's frequency and FREQUENCY, queues the matching text
// and runs shape sequence 89 for 1 and 4, 90 for 2 and 3.
template <int N>
void radioFrequency(MFD*, MFDButton* button) {
    if (inReset(button)) return;
    SetFlightRadioFrequency(PlayerFlightId, N);
    FREQUENCY = N;
    QueueWarningText(RADIO_TEXTS[N - 1], 1);
    if (Plane* plane = playerPlane()) ssRunSequence(plane->shape, N == 1 || N == 4 ? 89 : 90);
}

void toggleAcmi(MFD*, MFDButton* button) {
    if (!inReset(button)) ToggleACMIRecording();
}
void lockWarn(MFD*, MFDButton*) {}
// Refreshes the systems report on every call, reset pass included.
void damageReport(MFD*, MFDButton*) { UpdateSystemsReport(); }

// Steps 1 to 4 and back to 1 (a stored 0 gives 1), then presses the matching RadioFrq button.
void cycleRadioFrq(MFD*, MFDButton* button) {
    if (skipG1(button)) return;
    FREQUENCY = static_cast<std::uint8_t>(FREQUENCY + 1 > 4 ? 1 : FREQUENCY + 1);
    char name[12];
    std::snprintf(name, sizeof name, "RadioFrq%d", FREQUENCY);
    mfdPressButton(name, nullptr, nullptr);
}

}  // namespace

// Each row binds a button command name to its handler; the last row is all null and ends the
// table. Several names share one handler, such as the five ToggleAutoEmcon and the five SelectAP
// rows.
DisplayCommandRow DisplayCommandTable[DISPLAY_COMMANDS + 1] = {
    {"SelectLantirnUF", selectPage<&tcentrePage, PAGE_POD>},
    {"SelectWeaponUF", selectPage<&tcentrePage, PAGE_WEAPON_IMAGE>},
    {"SelectIRSTUF", selectPage<&tcentrePage, PAGE_IRST>},
    {"ToggleAutoEmcon1", toggleAutoEmcon},
    {"ToggleAutoEmcon2", toggleAutoEmcon},
    {"ToggleAutoEmcon3", toggleAutoEmcon},
    {"ToggleAutoEmcon4", toggleAutoEmcon},
    {"ToggleAutoEmcon5", toggleAutoEmcon},
    {"emcon1", emcon<1>},
    {"emcon2", emcon<2>},
    {"emcon3", emcon<3>},
    {"emcon4", emcon<4>},
    {"emcon5", emcon<5>},
    {"SelectArti", selectPage<&srightPage, PAGE_HORIZON>},
    {"TogglePitchLadder", follows<std::int32_t, &showPitchLadder>},
    {"f9", f9},
    {"BottomArtiOnOff", follows<std::int32_t, &artiOnBottom>},
    {"SelectRadar", selectPage<&centrePage, PAGE_RADAR>},
    {"SelectAP1", selectAutopilot},
    {"SelectAP2", selectAutopilot},
    {"SelectAP3", selectAutopilot},
    {"SelectAP4", selectAutopilot},
    {"SelectAP5", selectAutopilot},
    {"CycleEmconForwards", cycleEmconForwards},
    {"CycleEmconBackwards", cycleEmconBackwards},
    {"MidArtiOnOff", follows<std::int32_t, &artiOnCentre>},
    {"SelectMap", selectPage<&centrePage, PAGE_MAP>},
    {"OverlayMap", follows<std::int32_t, &overlayMap>},
    {"MapNames", follows<std::int32_t, &showMapNames>},
    {"ShowOwnSensorOnly", follows<std::uint8_t, &showOwnSensorOnly>},
    {"ShowPlanes", follows<std::uint8_t, &showPlanes>},
    {"ShowGBased", follows<std::uint8_t, &showGBased>},
    {"DecRange", decRange},
    {"IncRange", incRange},
    {"WaypointToggle", follows<std::int32_t, &showWaypoints>},
    {"SelectSystems", selectPage<&bottomPage, PAGE_STORES>},
    {"SelectDamage", selectPage<&bottomPage, PAGE_SYSTEMS>},
    {"HydraulicSystems", selectPage<&bottomPage, PAGE_HYDRAULIC>},
    {"SelectElectrical", selectPage<&bottomPage, PAGE_ELECTRICAL>},
    {"SelectFuel", selectPage<&bottomPage, PAGE_FUEL>},
    {"CycleWingmanSys", cycleWingmanSys},
    {"SelectStart", selectPage<&bottomPage, PAGE_AUTOCUE>},
    {"MissileView", selectPage<&leftPage, PAGE_MISSILE>},
    {"WaypointEditor", selectPage<&centrePage, PAGE_WAYPOINTS>},
    {"AcmiDisplay", selectPage<&bottomPage, PAGE_RECORDER>},
    {"CycleFireMode", cycleFireMode},
    {"FireNumberInc", fireNumberInc},
    {"FireNumberDec", fireNumberDec},
    {"FireDelayInc", fireDelayInc},
    {"FireDelayDec", fireDelayDec},
    {"ToggleVocalWarnings", toggleVocalWarnings},
    {"ToggleILSMarkers", follows<std::uint8_t, &ilsMarkers>},
    {"DefenceView", selectPage<&leftPage, PAGE_DEFENCE>},
    {"LeftArtiOnOff", follows<std::int32_t, &artiOnLeft>},
    {"ShowRadars", follows<std::uint8_t, &showRadars>},
    {"ShowWeaponRange", follows<std::uint8_t, &showWeaponRange>},
    {"ReleaseChaff", releaseChaff},
    {"ReleaseFlare", releaseFlare},
    {"LaunchDecoy", launchDecoy},
    {"SpoolDecoy", spoolDecoy},
    {"ZoomImage", zoomImage},
    {"IncreaseZoom", increaseZoom},
    {"DecreaseZoom", decreaseZoom},
    {"RightArtiOnOff", follows<std::int32_t, &artiOnRight>},
    {"SelectAttack", selectPage<&rightPage, PAGE_ATTACK>},
    {"ShootList", shootList},
    {"ToggleRangeData", follows<std::uint8_t, &showRangeData>},
    {"SelectIRST", selectPage<&rightPage, PAGE_IRST>},
    {"SelectWeapon", selectPage<&rightPage, PAGE_WEAPON_IMAGE>},
    {"ToggleAltitudeData", follows<std::uint8_t, &showAltitudeData>},
    {"SelectLantirn", selectPage<&rightPage, PAGE_POD>},
    {"ResetLantirn", resetLantirn},
    {"TrackLantirn", trackLantirn},
    {"LaseLantirn", laseLantirn},
    {"CycleLantirnMode", cycleLantirnMode},
    {"AutoTargetCycle", follows<std::uint8_t, &AUTOCYCLE>},
    {"ManTargetCycle", manTargetCycle},
    {"WeaponImage", weaponImage},
    {"CycleImage", cycleImage},
    {"OnBoardImage", onBoardImage},
    {"OffBoardImage", offBoardImage},
    {"SROff", selectPage<&srightPage, PAGE_NONE>},
    {"OpenCloseBay", openCloseBay},
    {"ToggleUndercarriage", toggleUndercarriage},
    {"RadioFrq1", radioFrequency<1>},
    {"RadioFrq2", radioFrequency<2>},
    {"RadioFrq3", radioFrequency<3>},
    {"RadioFrq4", radioFrequency<4>},
    {"ToggleACMI", toggleAcmi},
    {"LockWarn", lockWarn},
    {"DataText", follows<std::int32_t, &showDataText>},
    {"damagereport", damageReport},
    {"CycleRadioFrq", cycleRadioFrq},
    {nullptr, nullptr},
};
