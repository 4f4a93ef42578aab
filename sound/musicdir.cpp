// The music direction (see musicdir.h).
#include "sound/musicdir.h"

#include <algorithm>

#include "ai/aimode.h"
#include "avionics/director.h"
#include "avionics/target.h"
#include "core/winthread.h"
#include "missions/gameopts.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/weaponflight.h"
#include "sim/wpalien.h"
#include "sound/beeps.h"
#include "sound/cdaudio.h"
#include "sound/music.h"

std::uint32_t WantedThemes = 0;
std::uint8_t MusicRestartRequested = 0;
std::uint8_t FlightMusicSuspended = 0;
std::uint8_t CdMusicPossible = 0, CdMusicStarted = 0;

namespace {

int musicVolume = 100;
ObjectId lastViewed = -1;

void addTheme(int theme) { WantedThemes |= themeBit(theme); }

const Plane* playerPlane() { return GetPlane(PlayerPlaneId); }

// A weapon theme: in while its condition holds and it is below full, else
// out while it sounds (so a held condition swings it between full and ten
// below).
void weaponTheme(bool condition, int theme) {
    const int song = CurrentMusicSong();
    if (song < 0 || theme < 0 || theme >= GetThemeCount(song)) return;
    if (condition && !IsThemeFull(theme)) FadeThemeIn(theme);
    else if (!IsThemeSilent(theme)) FadeThemeOut(theme);
}

int initCdMusic() {
    const int tracks = InitCD();
    if (tracks == 0) return 0;
    CdMusicPossible = tracks != 255 ? 1 : 0;
    return 1;
}

}  // namespace

int InitMusic() {
    WantedThemes = 0;
    if (!OpenMidiMusic()) {
        CdMusicOn = 0;
        return 0;
    }
    CdMusicOn = 1;
    if (!initCdMusic()) {
        CdMusicOn = 0;
        return 0;
    }
    SetAppSuspendCallback(SoundActivationCallback);
    SetMidiVolume(0);
    StartSong(0);
    StartIntroMusic();
    cdSetVolume(MusicPlayer.ambientVolume);
    if (GameOptions[OPTION_INSTALL] && GameOptions[OPTION_CD_AUDIO] && CdMusicPossible) {
        StartCdThread(MusicPlayer.cdStartTrack);
        CdMusicStarted = 1;
    }
    for (int t = GetThemeCount(0) - 1; t >= 0; --t) ThemeOff(t);
    SetThemes(0, 0);
    return 1;
}

void UpdateMusic() {
    if (CdMusicOn) UpdateMusicThemes();
}

int FlightModeTheme(int mode) {
    switch (mode) {
        case AI_LANDING: case AI_TAXIING: case AI_TURNING_ON_APRON: case AI_WAITING_IN_HANGAR:
        case AI_WAITING_ON_HOLD: case AI_TAXIING_TO_RUNWAY: case AI_WAITING_ON_RUNWAY: case AI_TAKING_OFF:
        case AI_DOGFIGHTING: case AI_HOLDING_TO_LAND:
            return 12;
        case AI_CRUISING: case AI_PATROLLING: return 1;
        case AI_INTERCEPTING_FLIGHT: return 5;
        case AI_SEARCHING: return 4;
        case AI_STRIKING: case 15: return 7;  // 15: avoiding a crash
        case AI_ATTACKING_VEHICLES: return 9;
        case 19: return 8;                    // evading an intercept
        case AI_INTERCEPTING_GBASED: return 6;
        case AI_SHADOWING: return 0;
        case AI_INTERCEPTING_TO_VIS_IDENT: return 2;
        default: return -1;
    }
}

void AddFlightModeTheme(const Flight* flight) {
    if (!flight) return;
    const int theme = FlightModeTheme(flight->mode);
    if (theme >= 0) addTheme(theme);
}

void AddContactThemes(const ObjectHeader* a, const ObjectHeader* b) {
    if (a && b) {
        if (AreAllied(a->allegiance, b->allegiance)) addTheme(11);
        else if (AreNeutral(a->allegiance, b->allegiance)) addTheme(10);
        else addTheme(0);
    }
    if (b) addTheme(GetThemeMapping(b->allegiance));
    if (a) addTheme(GetThemeMapping(a->allegiance));
}

void MusicContactHandler(const ObjectHeader* object) {
    if (!CdMusicOn || !object || object->objectClass != OBJECT_PLANE) return;
    AddContactThemes(object, playerPlane());
}

void AddViewedObjectThemes() {
    if (!CdMusicOn) return;
    const ObjectId followed = Director.Active && Director.Parent && !Director.ParentIsGroup ? Director.ParentId : -1;
    const Plane* f = GetPlane(followed);
    if (!f) return;
    if (Director.Hold) {
        addTheme(GetThemeMapping(f->allegiance));
        return;
    }
    if (followed != lastViewed) WantedThemes = 0;
    lastViewed = followed;
    addTheme(GetThemeMapping(f->allegiance));
    const Flight* flight = GetFlightSlot(f->flight);
    if (!flight || flight->mode == AI_BLANK) return;
    AddFlightModeTheme(flight);
    for (const FlightContact& c : flight->contacts)
        if (const Plane* other = GetPlane(c.plane)) AddContactThemes(f, other);
}

void UpdateMusicThemes() {
    if (FlightMusicSuspended) return;
    MusicFadeStep();
    if (MusicRestartRequested) {
        if (MusicPlayer.fadingOutMask.load() != 0) return;
        MusicRestartRequested = 0;
        // While the director films (or no plane is flown) the wanted themes
        // are gathered only after this step, and not at all while the
        // fade-outs held the frames back: the filmed object's themes are
        // taken now, so the level's song does not start without any.
        if (IsSmartViewActive() || !playerPlane()) AddViewedObjectThemes();
        RequestSong(0, WantedThemes, 0);
        // A level started before the front end's song took over finds the
        // flight song still playing: no switch comes to bring the wanted
        // themes in (after the fade-out it would play on silent), so they
        // are set now, as the switch would set them.
        if (CurrentMusicSong() == 0) SetThemes(WantedThemes, 0);
    }
    const Plane* player = playerPlane();
    if (IsSmartViewActive() || !player) {
        if (PlayState == PLAY_STATE_BETWEEN_FLIGHTS) return;
        AddViewedObjectThemes();
        return;
    }
    AddFlightModeTheme(GetFlightSlot(player->flight));
    if (MusicPlayer.activeMask.load() != WantedThemes) SetThemes(WantedThemes, 1);
    if (PlayState == PLAY_STATE_AWACS) {
        WantedThemes = 0;
        return;
    }
    weaponTheme(TargetTracking() != 0, MusicPlayer.weapTrackTheme);
    weaponTheme(TargetLocked() != 0, MusicPlayer.weapLockTheme);
    weaponTheme(InfraRedMissileWarning != 0, 8);  // guidance class 1
    weaponTheme(RadarMissileWarning != 0, 6);     // guidance class 2
    WantedThemes = 0;
}

void RequestMusicRestart(int restart) { MusicRestartRequested = static_cast<std::uint8_t>(restart ? 1 : 0); }

void SuspendFlightMusic() { FlightMusicSuspended = 1; }
void ResumeFlightMusic() { FlightMusicSuspended = 0; }

void PauseMusic(int on) {
    if (!CdMusicOn) return;
    if (on) {
        ResumeMidiMusic();
        ResumeCdThread();
    } else {
        PauseMidiMusic();
        PauseCdThread(1);
    }
}

void SetMusicVolume(int volume) {
    musicVolume = volume;
    const int device = std::clamp(volume, 0, 127);
    cdSetVolume(device);
    SetMidiVolume(device);
}

int GetMusicVolume() { return musicVolume; }

void StopCD() {
    if (!CdMusicOn) return;
    StopCdThread();
    MusicPlayer.stopRequested = 1;
}

void SelectAllThemes(int song) {
    const int count = GetThemeCount(song);
    MusicPlayer.activeMask = count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1u;
}

void resetMusicDirectionForTests() {
    WantedThemes = 0;
    MusicRestartRequested = 0;
    FlightMusicSuspended = 0;
    CdMusicPossible = CdMusicStarted = 0;
    CdMusicOn = 0;
    musicVolume = 100;
    lastViewed = -1;
}
