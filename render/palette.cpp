/*
 * Chooses the world palette from the game clock and from the camera's altitude and heading.
 * SetTimeOfDayPalette reduces the clock to an even-hour band; when the band changes or
 * TimeOfDayPaletteForce is set, newHour sets the lighting, shape flags and the current and next
 * palette names, and the level colours are reloaded and the sky sequence run. After that, night
 * palettes are swapped for their night-vision forms. SelectSkyPalette finds the altitude band in
 * PaletteTableA and blends across band overlaps and by heading. StartTimeOfDay resets the hour so
 * the first band loads.
 */
#include "render/palette.h"

#include <cstdio>
#include <cstring>

#include "campaign/moon_pending.h"
#include "cockpit/zoom.h"
#include "core/fixmath.h"
#include "hwacl/display.h"
#include "hwacl/texmgr.h"
#include "hwacl/lighting.h"
#include "missions/gameopts.h"
#include "planner/awacs.h"
#include "render/heavenly.h"
#include "render/levcols.h"
#include "render/shapeint.h"
#include "render/ss.h"
#include "sim/gamestate.h"

Palette WorkingPalette = {};
int PaletteApplyCount = 0;
PaletteBandTable PaletteTableA = {};
PaletteBandTable PaletteTableB = {};
char CurrentPaletteName[PALETTE_NAME_SIZE] = "red1200";
char NightPaletteName[PALETTE_NAME_SIZE] = "rednomo";
float MinutesIntoBand = 0.5f;
std::int16_t LastEvenHour = -1;
std::int32_t LastAltitude = 0;
std::uint8_t PaletteDirty = 0;
std::int32_t SelectedPaletteIndex = 0;
std::int16_t TimeOfDayShapeFlags = 0;
std::uint8_t CockpitNightLevel = 0;
std::uint8_t TimeOfDayPaletteForce = 0;
int LastSkySequence = -1;

void SetPalette(const Palette& palette) {
    // The copy is skipped when WorkingPalette itself is passed; the count grows on every call.
    if (&palette != &WorkingPalette) WorkingPalette = palette;
    ++PaletteApplyCount;
    ApplyDisplayPalette(WorkingPalette);
}

void BlendPalette(Palette& out, const Palette& from, const Palette& to, float t) {
    const std::uint8_t* a = &from.rgb[0][0];
    const std::uint8_t* b = &to.rgb[0][0];
    std::uint8_t* o = &out.rgb[0][0];
    for (int i = 0; i < 768; ++i) {
        // Components are taken as signed bytes; 6-bit components never differ from that.
        const int first = static_cast<std::int8_t>(a[i]);
        const int second = static_cast<std::int8_t>(b[i]);
        // Linear: t 0 gives from and t 1 gives to, truncated toward zero.
        o[i] = static_cast<std::uint8_t>(static_cast<int>(t * static_cast<float>(second - first) + static_cast<float>(first)));
    }
}

void ClearPaletteTable(PaletteBandTable& table) {
    table.bandCount = 0;
    table.storeCount = 0;
    // -1 matches no band, so the next SelectSkyPalette takes the full blending path.
    table.lastBand = -1;
}

namespace {

bool named(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

void setName(char* out, const char* name) { std::snprintf(out, PALETTE_NAME_SIZE, "%s", name); }

// The band's palette for the heading: its own without a second palette, else
// a blend towards the second, the index of the nearer one.
int headingPalette(const PaletteBandTable& table, const PaletteBand& band, std::uint16_t heading, Palette& out) {
    // Out-of-range store indexes fall back to entry 0, and a bad second index falls back to the
    // first.
    const int first = band.palette >= 0 && band.palette < table.storeCount ? band.palette : 0;
    if (!band.hasSecondPalette) {
        out = table.store[first].palette;
        return first;
    }
    const int second = band.secondPalette >= 0 && band.secondPalette < table.storeCount ? band.secondPalette : first;
    // Heading sets the blend weight: 0x4000 gives t 0, 0xC000 gives a = 0x8000 and t 1, and
    // heading 0 gives 0xC000, folded to 0x3FFF, which is t just under 0.5.
    std::uint16_t a = static_cast<std::uint16_t>(heading - 0x4000);
    if (a > 0x8000) a = static_cast<std::uint16_t>(0xFFFF - a);
    const float t = static_cast<float>(a) / 32768.0f;
    BlendPalette(out, table.store[first].palette, table.store[second].palette, t);
    // A weight of exactly 0.5 still reports the first palette.
    return t > 0.5f ? second : first;
}

// The band holding the altitude: the first whose high altitude is at least
// it, else the last; whether the camera is in its overlap with the next.
int findBand(const PaletteBandTable& table, std::int32_t altitude, bool* overlap) {
    int i = 0;
    while (i < table.bandCount - 1 && table.bands[i].highAltitude < altitude) ++i;
    *overlap = i < table.bandCount - 1 && altitude > table.bands[i + 1].lowAltitude;
    return i;
}

int blendBands(const PaletteBandTable& table, int i, bool overlap, std::int32_t altitude, std::uint16_t heading,
               Palette& out) {
    int index = headingPalette(table, table.bands[i], heading, out);
    if (!overlap) return index;
    Palette second;
    const int secondIndex = headingPalette(table, table.bands[i + 1], heading, second);
    const PaletteBand& low = table.bands[i];
    const PaletteBand& high = table.bands[i + 1];
    const std::int32_t span = low.highAltitude - high.lowAltitude;
    // t runs from 0 at the upper band's bottom to 1 at the lower band's top: a low top of 1000, an
    // upper bottom of 800 and altitude 900 give t 0.5, which keeps the lower band's index.
    const float t = span > 0 ? static_cast<float>(altitude - high.lowAltitude) / static_cast<float>(span) : 0.0f;
    if (t > 0.5f) index = secondIndex;
    const Palette first = out;
    BlendPalette(out, first, second, t);
    return index;
}

void runSkySequence(int sequence) {
    LastSkySequence = sequence;
    // The sequence is recorded even when there is no body instance to run it on.
    if (HeavenlyBody.handle > 0 && HeavenlyBody.isInstance) ssRunSequence(HeavenlyBody.handle, sequence);
}

// The night palette's lighting table: the moon's with the moon up.
void nightLighting() {
    if (named(NightPaletteName, "redmoon")) UseMoonLighting();
    else UseNoMoonLighting();
}

// 11 with the moon up, 12 without.
int nightSequence() { return named(NightPaletteName, "redmoon") ? 11 : 12; }

// Sets the hour's state and returns the sky sequence to run on the body.
int newHour(int hour) {
    // Bit 0 is set when the building texture option is off; the hour's bits are ORed on top.
    TimeOfDayShapeFlags = GetBuildingTextureOption() ? 0 : 1;
    PaletteDirty = 1;
    const char* next = NightPaletteName;
    int sequence = nightSequence();
    switch (hour) {
        case 4:
            nightLighting();
            SetDayLighting();
            TimeOfDayShapeFlags |= 0x0080;
            setName(CurrentPaletteName, NightPaletteName);
            next = "red0600";
            break;
        case 6:
        case 8:
        case 10:
        case 12:
        case 14:
        case 16:
        case 18: {
            static constexpr std::int16_t flags[] = {0x0200, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040};
            static constexpr const char* names[] = {"red0600", "red0800", "red1000", "red1200",
                                                    "red1400", "red1600", "red1800", "red2000"};
            // Hours 6 to 18 map to slots 0 to 6: hour 10 gives slot 2, flag 0x0004, red1000 now,
            // red1200 next and sequence 5.
            const int slot = (hour - 6) / 2;
            UseMoonLighting();
            SetDayLighting();
            TimeOfDayShapeFlags |= flags[slot];
            setName(CurrentPaletteName, names[slot]);
            next = names[slot + 1];
            sequence = 3 + slot;
            // Daybreak turns night vision off.
            if (hour == 6) SetNvgMode(0);
            break;
        }
        case 20:
            // The night of this evening is drawn at random: an odd draw has the moon up.
            if (NextRandom() & 1) {
                UseMoonLighting();
                setName(NightPaletteName, "redmoon");
            } else {
                UseNoMoonLighting();
                setName(NightPaletteName, "rednomo");
            }
            SetNightLighting();
            TimeOfDayShapeFlags |= 0x0100;
            setName(CurrentPaletteName, "red2000");
            next = NightPaletteName;
            sequence = 10;
            break;
        // Every other even hour: 0, 2 and 22.
        default:  // 22, 00, 02
            nightLighting();
            SetNightLighting();
            TimeOfDayShapeFlags |= 0x0080;
            setName(CurrentPaletteName, NightPaletteName);
            next = NightPaletteName;
            sequence = nightSequence();
            break;
    }
    // Reads the palette of the band that follows, not the current one.
    ReadLevPalette(next);
    return sequence;
}

}  // namespace

void StartTimeOfDay() {
    MinutesIntoBand = 0.5f;
    PaletteDirty = 0;
    LastEvenHour = -1;
    // Network games always have the moon; otherwise bit 0 of MoonHook decides.
    setName(NightPaletteName, (MoonHook() & 1) || NetGameActive ? "redmoon" : "rednomo");
    SetTimeOfDayPalette();
}

void SetTimeOfDayPalette() {
    int hour = GameClock.hour;
    // Minutes since the even hour: 13:20 gives 80, and hour becomes 12.
    MinutesIntoBand = static_cast<float>((hour % 2) * 60 + GameClock.minute);
    hour -= hour % 2;
    // 2 only in night hours without the moon, else 0.
    CockpitNightLevel = (hour < 6 || hour > 20) && named(NightPaletteName, "rednomo") ? 2 : 0;
    // A LastEvenHour of -1 never matches, so the first call after StartTimeOfDay or
    // ResetPaletteState always loads.
    if (hour != LastEvenHour || TimeOfDayPaletteForce) {
        const int sequence = newHour(hour);
        // Without building shadows, only bit 0 and the night bit 0x0080 survive.
        if (!GetBuildingShadowsOption()) TimeOfDayShapeFlags &= 0x0081;
        ShapeState.timeOfDay = static_cast<std::uint16_t>(TimeOfDayShapeFlags);
        texmgrReset();
        ReadLevColours(CurrentPaletteName);
        // The sky sequence goes to the body the file just loaded (every read
        // loads its own).
        runSkySequence(sequence);
        LastEvenHour = static_cast<std::int16_t>(hour);
    }
    // Night vision is left alone in the AWACS state or when AwacsMapNightVision is off.
    if (PlayState == PLAY_STATE_AWACS || !AwacsMapNightVision) return;
    if (DoCockpitZoom(255, 2)) {
        // Zoomed on an instrument: the eyes are inside, night vision comes off.
        bool changed = true;
        if (named(CurrentPaletteName, "rednvg")) setName(CurrentPaletteName, "rednomo");
        else if (named(CurrentPaletteName, "rednvg2")) setName(CurrentPaletteName, "redmoon");
        else changed = false;
        if (changed) {
            SetNvgMode(0);
            ReadLevColours(CurrentPaletteName);
        }
        return;
    }
    // Only the two plain night palettes have night-vision forms; any day palette returns here.
    if (named(CurrentPaletteName, "rednomo")) {
        setName(CurrentPaletteName, "rednvg");
    } else if (named(CurrentPaletteName, "redmoon")) {
        setName(CurrentPaletteName, "rednvg2");
    } else {
        return;
    }
    SetNvgMode(1);
    ReadLevColours(CurrentPaletteName);
    // The moonlit night-vision palette replays sky sequence 11.
    if (named(CurrentPaletteName, "rednvg2")) runSkySequence(11);
}

int BandPalette(const PaletteBandTable& table, Palette& out, std::int32_t altitude, std::uint16_t heading, int* band) {
    // With no bands or no stored palettes, out is untouched and -1 is returned.
    if (table.bandCount <= 0 || table.storeCount <= 0) {
        if (band) *band = -1;
        return -1;
    }
    bool overlap = false;
    const int i = findBand(table, altitude, &overlap);
    if (band) *band = i;
    return blendBands(table, i, overlap, altitude, heading, out);
}

int SelectSkyPalette(Palette& out, std::int32_t altitude, std::uint16_t heading) {
    // Nothing happens while the altitude is unchanged and nothing is dirty; a heading change alone
    // does not reselect.
    if (altitude == LastAltitude && !PaletteDirty) return 0;
    LastAltitude = altitude;
    PaletteBandTable& table = PaletteTableA;
    // A level colour file without bands leaves the palette as it is.
    if (table.bandCount <= 0 || table.storeCount <= 0) return 0;
    bool overlap = false;
    const int i = findBand(table, altitude, &overlap);
    const PaletteBand& band = table.bands[i];
    // Fast path: a plain band that was already selected last time is copied without blending and
    // returns 0.
    if (!overlap && !band.hasSecondPalette && i == table.lastBand && !PaletteDirty) {
        const int index = band.palette >= 0 && band.palette < table.storeCount ? band.palette : 0;
        out = table.store[index].palette;
        SelectedPaletteIndex = index;
        return 0;
    }
    // Cleared only here, so the fast path above cannot use up a pending newHour change.
    PaletteDirty = 0;
    SelectedPaletteIndex = blendBands(table, i, overlap, altitude, heading, out);
    table.lastBand = i;
    return 1;
}

void CarryGameTime(GameTime* time, CalendarDate* date, int ticks) {
    // Ticks only ever add here (frames and skips); the carries of a long skip
    // are taken whole rather than one unit at a time.
    int tick = time->tick + ticks;
    // Each unit carries whole: 150 seconds adds 2 minutes and leaves 30.
    int second = time->second + tick / TICKS_PER_SECOND;
    time->tick = static_cast<std::int16_t>(tick % TICKS_PER_SECOND);
    int minute = time->minute + second / 60;
    time->second = static_cast<std::int16_t>(second % 60);
    int hour = time->hour + minute / 60;
    time->minute = static_cast<std::int16_t>(minute % 60);
    // 23:59:59 plus one second makes minute 60, then hour 24, which is one day and hour 0.
    const int days = hour / 24;
    time->hour = static_cast<std::int16_t>(hour % 24);
    for (int d = 0; d < days; ++d) {
        ++time->day;
        if (!date) continue;
        ++date->day;
        // The calendar date rolls over its month and year; with a null date, only the day counter
        // moves.
        if (date->day > daysInMonth(date->month, date->year)) {
            date->day = 1;
            if (++date->month > 12) {
                date->month = 1;
                ++date->year;
            }
        }
    }
}

void ResetPaletteState() {
    // Returns every global to the same starting value as its initialiser above.
    WorkingPalette = {};
    ClearPaletteTable(PaletteTableA);
    ClearPaletteTable(PaletteTableB);
    setName(CurrentPaletteName, "red1200");
    setName(NightPaletteName, "rednomo");
    MinutesIntoBand = 0.5f;
    LastEvenHour = -1;
    LastAltitude = 0;
    PaletteDirty = 0;
    SelectedPaletteIndex = 0;
    TimeOfDayShapeFlags = 0;
    CockpitNightLevel = 0;
    TimeOfDayPaletteForce = 0;
    LastSkySequence = -1;
}
