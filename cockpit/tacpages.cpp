/*
 * Draws the tactical MFD pages (radar, defence, attack, map and waypoint editor) and the target
 * information laid over them. Contacts from ContactPool are placed in page units with the player
 * at (0, 350), or at the page centre on the defence page. Plane and ground symbols register a
 * 50-unit hot area whose hover callback draws a box and a data block and, on a press, toggles the
 * shoot list. State passes through globals: UpdateMapCentre sets MapCentreX/Z for the route, map
 * and editor, and pages set LineOriginY before drawing contacts. Hover callbacks set
 * TargetDataBlockShown, which DrawCurrentTargetBlock reads and clears. DrawRangeScale sets
 * SHOWCUE, which DrawAttackPage reads afterwards.
 */
#include "cockpit/tacpages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "ai/flightquery.h"
#include "ai/sensors.h"
#include "avionics/avionics.h"
#include "avionics/contacts.h"
#include "avionics/shootlist.h"
#include "avionics/target.h"
#include "cockpit/buttons.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hudvars.h"
#include "cockpit/hudweapon.h"
#include "cockpit/instman.h"
#include "cockpit/layouts.h"
#include "cockpit/mfdview.h"
#include "cockpit/movmap.h"
#include "cockpit/routepage.h"
#include "cockpit/scopes.h"
#include "cockpit/symbols.h"
#include "core/fixmath.h"
#include "flight/atmosphere.h"
#include "flight/planetype.h"
#include "missions/gameopts.h"
#include "missions/mdlwords.h"
#include "missions/readpdl.h"
#include "planner/visibility_pending.h"
#include "render/font.h"
#include "sim/flights.h"
#include "sim/gbvtypes.h"
#include "sim/complete.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "sim/predict.h"
#include "sim/sides.h"
#include "sim/stations.h"
#include "sim/terrain.h"
#include "sim/typenames.h"
#include "sim/wpalien.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpgbased.h"

// Plan centre of the map views, in world units; set by UpdateMapCentre and shifted right by 8
// where it is used.
std::int32_t MapCentreX = 0, MapCentreZ = 0;
// Set when a hover callback draws a data block; DrawCurrentTargetBlock clears it and skips its own
// block once.
std::uint8_t TargetDataBlockShown = 0;
// Page y that the defence threat lines start from; pages set it before drawing contacts.
std::int32_t LineOriginY = 350;

namespace {

// While centrePage equals this value, mapCentreAhead is false.
constexpr std::int32_t PAGE_WAYPOINT_EDITOR = 13;

// Clamps a 64-bit result to the int32 range instead of wrapping, so 3,000,000,000 becomes
// 2,147,483,647.
std::int32_t saturate32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

const Plane* playerPlane() { return GetPlane(PlayerPlaneId); }

// The player's symbol sits at (0, 350) while the map overlays the radar page
// (the map centre then lies ahead of the player), else at the page centre.
bool mapCentreAhead() { return overlayMap != 0 && centrePage != PAGE_WAYPOINT_EDITOR; }

// offset x scale / radarRangeScale in 64 bits.
std::int64_t scaled(std::int64_t offset, std::int32_t scale) { return offset * scale / radarRangeScale; }

// The "%d" right-aligned to end at (x, y).
void printRightAligned(std::int32_t x, std::int32_t y, const char* text) { mfdPrintRightAligned(x, y, text); }

void drawPlayerSymbol(std::int32_t x, std::int32_t y) {
    // Draws nothing when PlanOutline is null.
    if (PlanOutline != nullptr) mfdDrawShapes(254, PlanOutline, x, y);
}

// The box around the symbol whose place the hot area's user value holds.
void drawHoverBox(const HotArea* area) {
    // x is in the high 16 bits and the signed y in the low 16: DrawContactSymbol stores (100, -20)
    // as 0x0064FFEC, and the int16 cast reads it back as x 100, y -20.
    const std::int32_t x = area->user >> 16;
    const std::int32_t y = static_cast<std::int16_t>(area->user & 0xffff);
    // Clip and viewport are reset to the whole page first, so an earlier clip cannot cut the box;
    // the box is 24 units square around the point.
    mfdSetClip(-500, 499, -500, 499);
    mfdSetViewport(-500, 499, -500, 499);
    mfdDrawLine(254, x - 12, y - 12, x + 12, y - 12);
    mfdDrawLine(254, x + 12, y - 12, x + 12, y + 12);
    mfdDrawLine(254, x + 12, y + 12, x - 12, y + 12);
    mfdDrawLine(254, x - 12, y + 12, x - 12, y - 12);
}

void printAt(std::int32_t x, std::int32_t y, const char* text) { mfdPrintAt(x, y, text); }

void upperCase(char* out, std::size_t size, const char* name) {
    // A null name becomes empty, and names longer than size-1 are truncated by snprintf before the
    // upcasing.
    std::snprintf(out, size, "%s", name != nullptr ? name : "");
    for (char* c = out; *c != 0; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
}

// The name, marked "(T)" for an objective target unless realism is full.
void printTargetName(std::int32_t y, ObjectId id, const char* name) {
    char upper[64];
    upperCase(upper, sizeof upper, name);
    char text[80];
    // Realism option 3 suppresses the objective marker.
    if (GameOptions[OPTION_REALISM] != 3 && IsObjectiveTarget(id))
        std::snprintf(text, sizeof text, "%s(T)", upper);
    else
        std::snprintf(text, sizeof text, "%s", upper);
    printAt(-480, y, text);
}

// "%03lu/%d": heading in degrees and range in nautical miles from the
// player (8-foot units x 3 / 2048), in 64 bits.
void printHeadingRange(std::int32_t y, const ObjectHeader& object) {
    const Plane* player = playerPlane();
    double range = 0;
    if (player != nullptr) {
        const double dx = (static_cast<double>(object.pos.x) - player->pos.x) / 256;
        const double dy = (static_cast<double>(object.pos.y) - player->pos.y) / 256;
        const double dz = (static_cast<double>(object.pos.z) - player->pos.z) / 256;
        range = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // The 16-bit heading maps onto 360 degrees: 16384 gives 90, printed as 090.
    const auto degrees = static_cast<unsigned long>(static_cast<std::uint32_t>(object.heading) * 360u / 65536u);
    // A range of 20480 gives 20480*3/2048 = 30, so the line reads e.g. 090/30; without a player
    // the range is 0.
    const std::int64_t miles = static_cast<std::int64_t>(range) * 3 / 2048;
    char text[48];
    std::snprintf(text, sizeof text, "%03lu/%d", degrees, static_cast<int>(std::min<std::int64_t>(miles, INT32_MAX)));
    printAt(-480, y, text);
}

// The distance from the player to the object, 8-foot units (0 without a player).
double distanceFromPlayer(const IntVector& pos) {
    const Plane* player = playerPlane();
    if (player == nullptr) return 0;
    // Differences are taken in double before dividing by 256, so int32 positions far apart cannot
    // overflow.
    const double dx = (static_cast<double>(pos.x) - player->pos.x) / 256;
    const double dy = (static_cast<double>(pos.y) - player->pos.y) / 256;
    const double dz = (static_cast<double>(pos.z) - player->pos.z) / 256;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The side colour of a plane or ground unit, 23 for anything else.
int entryColour(ObjectId id) {
    const ObjectClass kind = GetObjectClass(id);
    if (kind != OBJECT_PLANE && kind != OBJECT_GBASED) return 23;
    const ObjectHeader* mobile = GetMobile(id);
    return mobile != nullptr ? mfdSideColour(mobile->allegiance) : 23;
}

void printNumber(std::int32_t x, std::int32_t y, int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    printRightAligned(x, y, text);
}

// The selected station's weapon type of the player; 0 none.
int selectedWeaponType(const Plane* player) {
    // An index at or past PLANE_STATIONS counts as nothing selected.
    if (player == nullptr || player->selectedStation >= PLANE_STATIONS) return 0;
    return player->stations[player->selectedStation].weaponType;
}

void toggleAndCapture(ObjectId identifier, MFD* mfd) {
    // TargetDragHold then captures again on each call while the button stays down.
    ToggleShootListTarget(identifier);
    mfdCaptureMouse(0, 0, TargetDragHold, mfd);
}

bool flightActive(const Plane* plane) {
    const Flight* flight = GetFlight(plane->flight);
    // A plane without a flight counts as inactive.
    return flight != nullptr && flight->active != 0;
}

// The emitters' coverage on the defence page under a contact not allied to
// the player: a flying plane's radar sector, a radar site's or ship's circle,
// and the line to the player from a site that tracks it within its reach.
void drawThreat(std::int32_t x, std::int32_t y, const Contact& contact) {
    // Allied contacts get no coverage, and a zero radarRange would divide by zero in the radius
    // below.
    if (IsPlayerAlly(static_cast<std::uint8_t>(contact.allegiance)) || radarRange == 0) return;
    const Plane* player = playerPlane();
    const double rcs = player != nullptr ? GetPlaneRCS(PlayerPlaneId) : 0.0;
    if (contact.list == OBJECT_PLANE) {
        const Plane* plane = GetPlane(contact.identifier);
        // Only an airborne, working plane whose radarOn is 1 draws a sector.
        if (plane == nullptr || plane->radarOn != 1 || (plane->status & (PLANE_DISABLED | PLANE_DEAD)) != 0 ||
            plane->onGround != 0)
            return;
        if (showRadars && player != nullptr && plane->typeRow != nullptr) {
            // The radius is the type's radar range, scaled by the player's RCS into the defence
            // page's 400-unit scale. The sector points along the plane's heading relative to the
            // player's.
            const std::int32_t radius = truncate32(plane->typeRow->radarRange * rcs * 400 / radarRange);
            mfdDrawSector(254, x, y, static_cast<std::uint16_t>(plane->heading - player->heading), radius);
        }
        // PENDING: the lines from the planes whose flight's attack records
        // name the player come with those records (Flight's attack list).
        return;
    }
    // Ground coverage is drawn only for SAM sites and ships.
    if (contact.list != OBJECT_SAM && contact.list != OBJECT_SHIP) return;
    const GBased* unit = GetGBased(contact.identifier);
    if (unit == nullptr) return;
    const GBVType* type = GetGBVType(unit->unitType);
    // Reach is the type's detect range scaled by the player's RCS; without a type it is 0, so the
    // limit is 0 and no line is drawn.
    const double reach = type != nullptr ? type->detectRange * rcs : 0.0;
    if (showRadars && player != nullptr) {
        const std::int32_t radius = truncate32(reach * 400 / radarRange);
        mfdDrawCircle(254, x, y, mfdScratchCircle(radius, 32));
    }
    // The line needs a player, and either an RWR-flagged contact or a unit whose target is the
    // player.
    if (player == nullptr || ((contact.flags & CONTACT_RWR) == 0 && unit->target != PlayerPlaneId)) return;
    const std::int64_t dx = (static_cast<std::int64_t>(unit->pos.x) - player->pos.x) >> 8;
    const std::int64_t dy = (static_cast<std::int64_t>(unit->pos.y) - player->pos.y) >> 8;
    const std::int64_t dz = (static_cast<std::int64_t>(unit->pos.z) - player->pos.z) >> 8;
    const std::int64_t limit = truncate32(reach * 760.2984901);
    // Squared distances are compared, so no square root is needed. The line runs from the player's
    // symbol at (0, LineOriginY).
    if (dx * dx + dy * dy + dz * dz < limit * limit) mfdDrawLine(254, 0, LineOriginY, x, y);
}

// The contacts of the pool from the last to the first, placed at the scale,
// filtered by the display options, each with its symbol (on the defence page
// over the emitters' coverage).
void drawContacts(MFD* mfd, std::int32_t scale, bool fromCentre) {
    // Walking the pool backwards draws the first entries last, over the others; a ContactCount
    // above CONTACT_POOL is capped.
    for (std::int32_t i = std::min<std::int32_t>(ContactCount, CONTACT_POOL) - 1; i >= 0; --i) {
        const Contact& contact = ContactPool[i];
        // The low five flag bits mark the player's own sensors; with none set, showOwnSensorOnly
        // hides the contact.
        if (showOwnSensorOnly && (contact.flags & 0x1f) == 0) continue;
        const int kind = ContactKind(contact.identifier);
        // Weapons are never filtered by the plane and ground options.
        if (contact.list != CONTACT_WEAPONS) {
            if (!showPlanes && kind == 0) continue;
            if (!showGBased && kind == 1) continue;
        }
        std::int32_t x = 0, y = 0;
        // PlaceContact fails only when radarRangeScale is 0, which would fail for every contact,
        // so the loop ends.
        if (!PlaceContact(contact.planX, contact.planZ, scale, fromCentre, &x, &y)) return;
        if (x < -500 || x >= 500 || y < -500 || y >= 500) continue;
        // Coverage is drawn before the symbol, so the symbol lies over it.
        if (fromCentre) drawThreat(x, y, contact);
        DrawContactSymbol(x, y, &contact, mfd);
    }
}

}  // namespace

void UpdateMapCentre() {
    const Plane* plane = playerPlane();
    if (plane == nullptr) return;
    std::int64_t x = plane->pos.x, z = plane->pos.z;
    if (mapCentreAhead()) {
        // The 350 page units between the player's symbol and the centre, in
        // 8-foot units, halved until the rotation's 16 bits hold it.
        std::int64_t d = static_cast<std::int64_t>(radarRange) * 716800 / 750 / 3;
        int shift = 0;
        while (d > 32767 || d < -32768) {
            d /= 2;
            ++shift;
        }
        const std::int64_t ahead = d;
        const std::int64_t dx = (ahead * sineOf(plane->heading)) >> 15;
        const std::int64_t dz = (ahead * cosineOf(plane->heading)) >> 15;
        // Shifting back and multiplying by 256 returns the offset to world units.
        x += (dx << shift) * 256;
        z += (dz << shift) * 256;
    }
    // Saturating keeps a centre beyond the int32 range from wrapping.
    MapCentreX = saturate32(x);
    MapCentreZ = saturate32(z);
}

bool PlaceContact(std::int32_t right, std::int32_t ahead, std::int32_t scale, bool fromCentre, std::int32_t* outX,
                  std::int32_t* outY) {
    // With radarRangeScale 0 the contact is put on the player's symbol, and false is returned so
    // callers can stop.
    if (radarRangeScale == 0) {
        *outX = 0;
        *outY = fromCentre ? 0 : 350;
        return false;
    }
    const std::int64_t x = scaled(right, scale);
    // Page y grows downwards, so ahead is subtracted. Right 100 and ahead 200 at scale 750 with
    // radarRangeScale 1500 give (50, 250) from the 350 origin, or (50, -100) from the centre.
    const std::int64_t y = fromCentre ? -scaled(ahead, scale) : 350 - scaled(ahead, scale);
    *outX = saturate32(x);
    *outY = saturate32(y);
    return true;
}

bool PlanToTactical(std::int32_t x, std::int32_t z, std::int32_t* outX, std::int32_t* outY) {
    const Plane* plane = playerPlane();
    if (plane == nullptr || radarRangeScale == 0) {
        *outX = 0;
        *outY = 350;
        return false;
    }
    // Plan coordinates are world positions shifted right by 8, matching the >> 8 on the player's
    // position.
    const std::int64_t dx = static_cast<std::int64_t>(x) - (plane->pos.x >> 8);
    const std::int64_t dz = static_cast<std::int64_t>(z) - (plane->pos.z >> 8);
    const std::int64_t sn = sineOf(plane->heading), cs = cosineOf(plane->heading);
    // Rotates the offset into the player's heading frame with 15-bit fixed-point sine and cosine,
    // giving distance to the right and distance ahead.
    const std::int64_t right = (dx * cs - dz * sn) >> 15;
    const std::int64_t ahead = (dx * sn + dz * cs) >> 15;
    *outX = saturate32(scaled(right, 750));
    *outY = saturate32(350 - scaled(ahead, 750));
    return true;
}

int ContactKind(std::int32_t identifier) {
    const ObjectClass kind = GetObjectSubclass(static_cast<ObjectId>(identifier));
    // Returns 0 for aircraft, 1 for ground units and 255 for anything else; drawContacts tests 0
    // and 1.
    if (kind == OBJECT_PLANE || (kind >= OBJECT_ALIEN && kind <= OBJECT_TANKER)) return 0;
    if (kind == OBJECT_GBASED || kind == OBJECT_SAM || kind == OBJECT_SHIP || kind == OBJECT_TRAIN) return 1;
    return 255;
}

void DrawContactSymbol(std::int32_t x, std::int32_t y, const Contact* contact, MFD* mfd) {
    const ObjectId id = contact->identifier;
    // Packs the page position into the hot area's user value for drawHoverBox.
    const std::int32_t user = static_cast<std::int32_t>((static_cast<std::uint32_t>(x) << 16) + (y & 0xffff));
    // Flag bits: 4 marks the current target, 0x20 a shoot list entry at detail 2, and 8 a plane
    // with a missile incoming.
    int flags = id == CurrentTarget ? 4 : 0;
    if (contact->list != CONTACT_WEAPONS && mfd->detail == 2 && GetShootListPosition(id, contact->list) > 0)
        flags |= 0x20;
    HotAreaCallback hover = nullptr;
    switch (contact->list) {
    case OBJECT_PLANE: {
        const Plane* plane = GetPlane(id);
        if (plane == nullptr) return;
        if (plane->incomingMissile != nullptr) flags |= 8;
        const Plane* player = playerPlane();
        const auto relative = static_cast<std::uint16_t>(plane->heading - (player ? player->heading : 0));
        const int number = GetShootListPosition(id, OBJECT_PLANE);
        const auto allegiance = static_cast<std::uint8_t>(contact->allegiance);
        // Planes on the ground get the cross used for ground units. Airborne planes seen by the
        // player's own sensors, or allied, get the aircraft symbol; others get only a track, which
        // has its own hover rule.
        if (plane->onGround) {
            mfdDrawCrossSymbol(x, y, flags, 0, 0, mfd);
            hover = TargetHoverPlane;
        } else if ((contact->flags & 0x1f) != 0 || IsPlayerAlly(plane->allegiance)) {
            mfdDrawAircraftSymbol(id, x, y, relative, flags, number, allegiance, mfd);
            hover = TargetHoverPlane;
        } else {
            mfdDrawTrackSymbol(id, x, y, relative, flags, number, allegiance, mfd);
            hover = TargetHoverTrack;
        }
        break;
    }
    case OBJECT_GBASED:
    case OBJECT_TRAIN:
        mfdDrawCrossSymbol(x, y, flags, 0, 0, mfd);
        hover = TargetHoverGround;
        break;
    case OBJECT_SAM:
        mfdDrawGroundSymbol(x, y, flags, 0, static_cast<std::uint8_t>(contact->allegiance), mfd);
        hover = TargetHoverGround;
        break;
    case OBJECT_SHIP:
        mfdDrawSiteSymbol(x, y, flags, id, static_cast<std::uint8_t>(contact->allegiance), mfd);
        hover = TargetHoverGround;
        break;
    // Weapons get a dot and no hot area.
    case CONTACT_WEAPONS: mfdDrawContactDot(x, y); return;
    // Other lists draw nothing.
    default: return;
    }
    // The hot area is 50 units square, centred on the symbol.
    mfdAddHotArea(id, x - 25, x + 25, y - 25, y + 25, user, hover, mfd);
}

void TargetHoverPlane(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    drawHoverBox(area);
    const Plane* plane = GetPlane(static_cast<ObjectId>(area->id));
    if (plane == nullptr) return;
    // The box is drawn at every detail; the data block only at detail 2.
    if (mfd != nullptr && mfd->detail == 2) {
        DrawTargetDataBlock(plane, mfd);
        TargetDataBlockShown = 1;
    }
    // A press toggles the shoot list only when the plane's flight is active.
    if (state != 0 && flightActive(plane)) toggleAndCapture(static_cast<ObjectId>(area->id), mfd);
}

void TargetHoverTrack(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    drawHoverBox(area);
    // Below detail 2 a track gets only the box, and a press does nothing.
    if (mfd == nullptr || mfd->detail != 2) return;
    const Plane* plane = GetPlane(static_cast<ObjectId>(area->id));
    // The block and the toggle need visibility bit 0x20 of the plane's flight for the player's
    // side.
    if (plane == nullptr || (GetFlightVisibility(plane->flight, PlayerAllegiance) & 0x20) == 0) return;
    DrawTargetDataBlock(plane, mfd);
    TargetDataBlockShown = 1;
    if (state != 0 && flightActive(plane)) toggleAndCapture(static_cast<ObjectId>(area->id), mfd);
}

void TargetHoverGround(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    drawHoverBox(area);
    const auto id = static_cast<ObjectId>(area->id);
    // Ids below FIRST_GBASED_ID get no ground data block.
    if (mfd != nullptr && mfd->detail == 2 && id >= FIRST_GBASED_ID) {
        const GBased* unit = GetGBased(id);
        const ObjectClass kind = GetObjectSubclass(id);
        if (unit != nullptr &&
            ((kind == OBJECT_SHIP && (unit->unitType < 60 || unit->unitType > 67)) || kind == OBJECT_SAM)) {
            DrawGroundTargetDataBlock(unit, mfd);
            TargetDataBlockShown = 1;
        }
    }
    // Unlike the plane callbacks, a press here toggles at any detail, as long as the id names a
    // mobile.
    if (state != 0 && GetMobile(id) != nullptr) toggleAndCapture(id, mfd);
}

void TargetDragHold(std::int32_t, std::int32_t, std::int32_t state, HotArea*, MFD* mfd) {
    // Each call with the button down captures again with this same callback.
    if (state != 0) mfdCaptureMouse(0, 0, TargetDragHold, mfd);
}

// Lines at y 270 (type name), 320 (callsign), 370 (altitude), 420 (heading/range) and 470 (speed),
// in the side colour.
void DrawTargetDataBlock(const Plane* plane, MFD*) {
    if (plane == nullptr) return;
    SetTextColour(mfdSideColour(plane->allegiance));
    const bool fullRealism = GameOptions[OPTION_REALISM] == 3;
    const char* name = plane->typeRow != nullptr ? plane->typeRow->name : "";
    if (fullRealism) {
        char upper[64];
        upperCase(upper, sizeof upper, name);
        printAt(-480, 270, upper);
    } else {
        printTargetName(270, plane->id, name);
    }
    if (const Flight* flight = GetFlight(plane->flight)) {
        const char* callsign =
            flight->callsign >= 0 && flight->callsign < CALLSIGN_NAME_COUNT ? CallsignNames[flight->callsign] : "";
        const Flight* own = GetFlight(PlayerFlightId);
        char text[80];
        // The role is shown only below full realism, and only for a flight on the same mission as
        // the player's flight.
        if (!fullRealism && own != nullptr && own->mission == flight->mission && flight->role >= 0 &&
            flight->role < FLIGHT_ROLE_NAMES)
            std::snprintf(text, sizeof text, "%s %d (%s)", callsign, flight->callsignNumber,
                          FlightRoleNames[flight->role]);
        else
            std::snprintf(text, sizeof text, "%s %d", callsign, flight->callsignNumber);
        printAt(-480, 320, text);
    }
    const std::int64_t ground = static_cast<std::int64_t>(GetGroundHeight(0, plane->pos.x >> 8, plane->pos.z >> 8)) * 256;
    // Altitude above ground in feet. y is negative upwards, ground height is scaled by 256 to
    // world units, and 32 world units make a foot, so pos.y -320000 over ground 0 gives 10000FT.
    const std::int64_t feet = (-static_cast<std::int64_t>(plane->pos.y) - ground) / 32;
    char text[48];
    std::snprintf(text, sizeof text, "%ldFT", static_cast<long>(std::clamp<std::int64_t>(feet, INT32_MIN, INT32_MAX)));
    printAt(-480, 370, text);
    printHeadingRange(420, *plane);
    if (plane->fmSpeed > 0) {
        // Speed is scaled by the square root of the air density ratio at the plane's height;
        // without a positive fmSpeed the line is left out.
        const double knots = plane->fmSpeed * std::sqrt(GetAirDensityRatio(plane->pos.y * WORLD_UNITS_TO_METRES)) * 1.942;
        std::snprintf(text, sizeof text, "%.0fKT", knots);
        printAt(-480, 470, text);
    }
}

void DrawGroundTargetDataBlock(const GBased* unit, MFD*) {
    if (unit == nullptr) return;
    SetTextColour(mfdSideColour(unit->allegiance));
    // Lines at 320, 370 and 420: type name, heading/range, then the unit id.
    printTargetName(320, unit->id, GetGBVTypeName(unit->unitType));
    printHeadingRange(370, *unit);
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(unit->id));
    printAt(-480, 420, text);
}

void DrawCurrentTargetBlock(MFD* mfd) {
    // Only at detail 2, with a plane as the current target.
    if (mfd->detail != 2 || CurrentTarget < 0 || GetObjectClass(CurrentTarget) != OBJECT_PLANE) return;
    const Plane* plane = GetPlane(CurrentTarget);
    if (plane == nullptr) return;
    // A hover block drawn since the last call uses the same lines, so this block is skipped once
    // and the flag is cleared.
    if (TargetDataBlockShown) {
        TargetDataBlockShown = 0;
        return;
    }
    DrawTargetDataBlock(plane, mfd);
}

void DrawShootListMarks(MFD* mfd) {
    if (mfd->detail != 2 || CurrentShootList == nullptr) return;
    SetTextColour(17);
    std::int32_t y = -30;
    int number = 0;
    // Numbers count every node, so a skipped entry keeps its place in the numbering; only drawn
    // entries move y down by 50 from -30.
    for (const ShootListNode* node = CurrentShootList->head; node != nullptr; node = node->next) {
        ++number;
        const std::int32_t kind = node->objectClass;
        const bool mobile = (kind >= OBJECT_PLANE && kind <= OBJECT_SHIP) || kind == OBJECT_TRAIN;
        const auto id = static_cast<ObjectId>(node->identifier);
        if (!mobile || GetMobile(id) == nullptr) continue;
        mfdDrawChevron(17, 430, y, -30, 15, id == CurrentTarget ? 1 : 0);
        char text[16];
        std::snprintf(text, sizeof text, "%d", number);
        printRightAligned(390, y, text);
        y += 50;
    }
}

void DrawRangeScale(MFD* mfd) {
    const Plane* player = playerPlane();
    const int type = selectedWeaponType(player);
    // Nothing with no weapon selected or with weapon type 29.
    if (mfd->detail != 2 || type == 0 || type == 29) return;
    // SHOWCUE is cleared here and set below only for the current target within range.
    SHOWCUE = 0;
    const WeaponType* row = GetWeaponTypeRow(type);
    const std::int64_t top = std::max<std::int64_t>(row != nullptr ? row->maxRange : 0, HudLaunchRange);
    const std::int64_t span = 2 * (top - HudWeaponMinRange);
    if (span <= 0) return;
    // With maxRange 1000, launch range 800 and minimum 200: span is 2*(1000-200) = 1600, and the
    // mark is at 350 - 800*380/1600 = 160.
    const auto mark = static_cast<std::int32_t>(350 - static_cast<std::int64_t>(HudLaunchRange) * 380 / span);
    // Drawing is clipped to the right strip, x 350 to 499 and y -120 to 350, and reset to the
    // whole page at the end.
    mfdSetClip(350, 499, -120, 350);
    mfdSetViewport(350, 499, -120, 350);
    mfdDrawLine(17, 450, mark, 450, 350);
    mfdDrawLine(17, 440, mark, 460, mark);
    int number = 0;
    for (const ShootListNode* node = CurrentShootList->head; node != nullptr; node = node->next) {
        ++number;
        const auto id = static_cast<ObjectId>(node->identifier);
        const IntVector* object = GetObject(id);
        if (object == nullptr) continue;
        const double distance = distanceFromPlayer(*object);
        // Distance 400 with span 1600 gives y 350 - 380*400/1600 = 255.
        const auto y = static_cast<std::int32_t>(std::clamp<double>(350 - 380 * distance / span, INT32_MIN, INT32_MAX));
        const int colour = entryColour(id);
        SetTextColour(colour);
        mfdDrawChevron(colour, 430, y, -30, 20, id == CurrentTarget ? 1 : 0);
        printNumber(390, y, number);
        // A y below the mark means nearer than the launch range; past the minimum range this cues
        // SHOOT, e.g. 255 > 160 and 400 > 200.
        if (id == CurrentTarget && y > mark && distance > HudWeaponMinRange) SHOWCUE = 1;
    }
    mfdSetClip(-500, 499, -500, 499);
    mfdSetViewport(-500, 499, -500, 499);
}

void DrawAltitudeScale(MFD* mfd) {
    if (mfd->detail != 2) return;
    SetTextColour(14);
    mfdSetClip(-500, -350, -440, 280);
    mfdSetViewport(-500, -350, -440, 280);
    // Eight ticks 90 apart going up from y 280. Ticks 1 to 7 are labelled, each standing for
    // 10,000 feet at 9 units a thousand.
    for (int i = 0; i < 8; ++i) {
        const std::int32_t y = 280 - 90 * i;
        mfdDrawLine(14, -490, y, -470, y);
        if (i > 0) {
            char text[8];
            std::snprintf(text, sizeof text, "%d", i);
            printAt(-450, y, text);
        }
    }
    // 9 units a thousand feet, whole thousands.
    auto altitudeY = [](const IntVector& pos) {
        // pos.y -800000 is 25000 feet, or 25 thousands, so y is 280 - 225 = 55, between ticks 2
        // and 3.
        const std::int64_t thousands = (-static_cast<std::int64_t>(pos.y) / 32) / 1000;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(280 - 9 * thousands, INT32_MIN, INT32_MAX));
    };
    if (const Plane* player = playerPlane()) {
        const std::int32_t y = altitudeY(player->pos);
        mfdDrawLine(254, -420, y, -370, y);
    }
    if (CurrentTarget >= 0 && GetObjectClass(CurrentTarget) == OBJECT_PLANE) {
        if (const Plane* target = GetPlane(CurrentTarget)) {
            const std::int32_t y = altitudeY(target->pos);
            const int colour = mfdSideColour(target->allegiance);
            SetTextColour(colour);
            mfdDrawChevron(colour, -420, y, 30, 15, 1);
            // The current target is labelled 1; shoot list entries follow with their list numbers.
            printAt(-380, y, "1");
        }
    }
    int number = 0;
    for (const ShootListNode* node = CurrentShootList->head; node != nullptr; node = node->next) {
        ++number;
        const auto id = static_cast<ObjectId>(node->identifier);
        const IntVector* object = GetObject(id);
        if (object == nullptr) continue;
        const std::int32_t y = altitudeY(*object);
        const int colour = entryColour(id);
        SetTextColour(colour);
        mfdDrawChevron(colour, -420, y, 30, 15, id == CurrentTarget ? 1 : 0);
        char text[16];
        std::snprintf(text, sizeof text, "%d", number);
        printAt(-380, y, text);
    }
    mfdSetClip(-500, 499, -500, 499);
    mfdSetViewport(-500, 499, -500, 499);
}

void DrawJdamZone(MFD*) {
    const Plane* player = playerPlane();
    // Weapon type 28's minimum and maximum ranges bound the zone.
    const WeaponType* jdam = GetWeaponTypeRow(28);
    if (player == nullptr || jdam == nullptr) return;
    const std::int64_t sn = sineOf(player->heading), cs = cosineOf(player->heading);
    std::int32_t page[2][2];
    const std::int32_t ranges[2] = {jdam->minRange, jdam->maxRange};
    for (int k = 0; k < 2; ++k) {
        // The release point's reach along the heading, in world units.
        const std::int64_t reach = static_cast<std::int64_t>(ranges[k]) * 256;
        // A point straight ahead at each range and at the player's height, with sine and cosine as
        // 15-bit fractions.
        IntVector point{saturate32(player->pos.x + ((reach * sn) >> 15)), player->pos.y,
                        saturate32(player->pos.z + ((reach * cs) >> 15))};
        // The point goes to PredictWeaponPathToAssignedPoint before it is placed on the page.
        PredictWeaponPathToAssignedPoint(28, point);
        // A failed placement means there is no player or no range scale, and the zone is skipped.
        if (!PlanToTactical(point.x >> 8, point.z >> 8, &page[k][0], &page[k][1])) return;
    }
    const double dx = static_cast<double>(page[1][0]) - page[0][0];
    const double dy = static_cast<double>(page[1][1]) - page[0][1];
    // The outline spans the two points: its radius is half their distance, and it is centred on
    // their midpoint.
    const std::int32_t radius = truncate32(std::sqrt(dx * dx + dy * dy) / 2);
    const std::int32_t cx = saturate32((static_cast<std::int64_t>(page[0][0]) + page[1][0]) / 2);
    const std::int32_t cy = saturate32((static_cast<std::int64_t>(page[0][1]) + page[1][1]) / 2);
    std::int32_t previous[2] = {0, 0};
    // 33 points at 0x800 steps make 32 segments, and 32 * 0x800 wraps to 0 as a 16-bit angle,
    // closing the outline. Halving x makes the zone half as wide across as it is long.
    for (int i = 0; i <= 32; ++i) {
        std::int32_t x = 0, y = 0;
        mfdAnglePoint(radius, static_cast<std::uint16_t>(i * 0x800), &x, &y);
        x /= 2;
        if (i > 0) mfdDrawLine(254, cx + previous[0], cy + previous[1], cx + x, cy + y);
        previous[0] = x;
        previous[1] = y;
    }
}

void DrawKillBoxes(MFD*) {
    // Each box holds two opposite plan corners, x then z; all four corners are placed before any
    // side is drawn.
    for (int i = 0; i < std::min<int>(KillBoxCount, MAX_KILL_BOXES); ++i) {
        const std::int32_t* box = KillBoxes[i];
        const std::int32_t corners[4][2] = {{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}};
        std::int32_t page[4][2];
        for (int k = 0; k < 4; ++k)
            if (!PlanToTactical(corners[k][0], corners[k][1], &page[k][0], &page[k][1])) return;
        for (int k = 0; k < 4; ++k)
            mfdDrawLine(13, page[k][0], page[k][1], page[(k + 1) % 4][0], page[(k + 1) % 4][1]);
    }
}

void DrawRadarPage(MFD* mfd) {
    const Plane* plane = playerPlane();
    // The route is drawn around the map centre, from y 0 when the map is overlaid, else from 350.
    if (showWaypoints && plane != nullptr && radarRangeScale != 0)
        DrawFlightRoute(mfd, MapCentreX >> 8, MapCentreZ >> 8, plane->heading, overlayMap ? 0 : 350, 750,
                        radarRangeScale);
    DrawKillBoxes(mfd);
    // rangeStep is clamped into the table's bounds.
    DrawForwardScope(RadarRangeTable[std::clamp<int>(rangeStep, 0, RADAR_RANGE_STEPS - 1)], mfd, 1);
    // The JDAM zone is drawn here only at detail 0 in targeting mode 12.
    if (mfd->detail == 0 && TargetingMode == 12) DrawJdamZone(mfd);
    // drawContacts with fromCentre false draws no threat lines; LineOriginY is set back to the
    // player's symbol row.
    LineOriginY = 350;
    drawContacts(mfd, 750, false);
    DrawCurrentTargetBlock(mfd);
    DrawShootListMarks(mfd);
    if (mfd->detail == 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(radarRange));
        SetTextColour(HUDCOL);
        printRightAligned(420, -420, text);
    }
    // With the map overlaid, the player's symbol is left out.
    if (!overlayMap) drawPlayerSymbol(0, 350);
}

void DrawDefencePage(MFD* mfd) {
    // The page is blanked except at detail 0.
    if (mfd->detail != 0) BlankMFDPage(mfd);
    // Threat lines start from the centred player symbol.
    LineOriginY = 0;
    DrawCircularScope(radarRange, mfd);
    // Scale 400 matches the 400 used for drawThreat's coverage radii.
    drawContacts(mfd, 400, true);
    DrawCurrentTargetBlock(mfd);
    if (mfd->detail == 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(radarRange));
        SetTextColour(HUDCOL);
        printRightAligned(390, -390, text);
    }
    drawPlayerSymbol(0, 0);
}

void DrawAttackPage(MFD* mfd) {
    const Plane* player = playerPlane();
    DrawForwardScope(radarRange, mfd, 0);
    if (TargetingMode == 12) DrawJdamZone(mfd);
    DrawKillBoxes(mfd);
    LineOriginY = 350;
    // A static target: the element assigned to the player's place.
    if (const Flight* flight = player != nullptr ? GetFlight(player->flight) : nullptr) {
        // Only targetKind 4 marks a target; the player's place in the members list picks its
        // element.
        if (flight->targetKind == 4) {
            for (int place = 0; place < FLIGHT_MEMBERS && place < flight->memberCount; ++place) {
                if (flight->members[place] != PlayerPlaneId) continue;
                if (const IntVector* element = GetObject(flight->memberTargets[place])) {
                    std::int32_t x = 0, y = 0;
                    if (PlanToTactical(element->x >> 8, element->z >> 8, &x, &y)) mfdDrawTriangleMark(x, y);
                }
            }
        }
    }
    // The player's weapons in flight joined to their targets' contacts.
    for (std::int32_t i = std::min<std::int32_t>(ContactCount, CONTACT_POOL) - 1; i >= 0; --i) {
        const Contact& contact = ContactPool[i];
        if (contact.list != CONTACT_WEAPONS || player == nullptr) continue;
        const Weapon* weapon = FindLiveWeapon(contact.identifier);
        // Only the player's own weapons that have a target.
        if (weapon == nullptr || weapon->launcher != PlayerPlaneId || weapon->target < 0) continue;
        const Contact* target = FindContact(weapon->target, GetObjectSubclass(weapon->target));
        if (target == nullptr) continue;
        std::int32_t wx = 0, wy = 0, tx = 0, ty = 0;
        if (!PlaceContact(contact.planX, contact.planZ, 750, false, &wx, &wy) ||
            !PlaceContact(target->planX, target->planZ, 750, false, &tx, &ty))
            break;
        // The line is drawn only when the target lies on the page; the weapon end is not checked.
        if (tx >= -500 && tx < 500 && ty >= -500 && ty < 500) mfdDrawLine(254, wx, wy, tx, ty);
    }
    drawContacts(mfd, 750, false);
    drawPlayerSymbol(0, 350);
    DrawCurrentTargetBlock(mfd);
    SetTextColour(254);
    if (mfd->detail == 2) {
        // At detail 2 the selected weapon's name and count are printed right-aligned at the top
        // right.
        const WeaponType* row = GetWeaponTypeRow(selectedWeaponType(player));
        char text[64];
        std::snprintf(text, sizeof text, "%s %d", row != nullptr && row->name != nullptr ? row->name : "",
                      GetSelectedWeaponCount());
        printRightAligned(480, -480, text);
    }
    // The range scale runs before the SHOOT check because it sets SHOWCUE.
    if (showAltitudeData) DrawAltitudeScale(mfd);
    if (showRangeData) DrawRangeScale(mfd);
    if (SHOWCUE && CurrentFont() != nullptr) {
        SetTextColour(254);
        // SHOOT is centred on x -50 at y 470.
        mfdSetTextPos(-(GetTextWidth("SHOOT") / 2) - 50, 470);
        Print("SHOOT");
    }
    // The launch zone is drawn only in targeting modes 0 and 1.
    if (TargetingMode == 0 || TargetingMode == 1) DrawLaunchZone(mfd);
}

void DrawMapPage(MFD* mfd) {
    const Plane* plane = playerPlane();
    // Nothing at detail 0 or without a player.
    if (mfd->detail == 0 || plane == nullptr) return;
    DrawMovingMap(plane->heading);
    if (showMapNames) DrawMapTargets(MapCentreX >> 8, MapCentreZ >> 8, radarRange, 750, plane->heading);
    // mapCentreAhead decides whether the player's symbol sits 350 below the centre or at it.
    if (mapCentreAhead())
        drawPlayerSymbol(0, 350);
    else
        drawPlayerSymbol(0, 0);
}

void DrawWaypointEditorPage(MFD* mfd) {
    // The map is drawn first, then the targets whatever showMapNames says, then the editor with
    // its route origin at y 0, the page centre.
    BlankMFDPage(mfd);
    DrawMapPage(mfd);
    const Plane* plane = playerPlane();
    if (plane == nullptr || radarRangeScale == 0) return;
    DrawMapTargets(MapCentreX >> 8, MapCentreZ >> 8, radarRange, 750, plane->heading);
    DrawWaypointEditor(mfd, MapCentreX >> 8, MapCentreZ >> 8, plane->heading, 0, 750, radarRangeScale);
}
