#include "cockpit/tacpages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "ai/flightquery.h"
#include "avionics/contacts.h"
#include "avionics/shootlist.h"
#include "avionics/target.h"
#include "cockpit/buttons.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hudvars.h"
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
#include "sim/complete.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/typenames.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

std::int32_t MapCentreX = 0, MapCentreZ = 0;
std::uint8_t TargetDataBlockShown = 0;

namespace {

constexpr std::int32_t PAGE_WAYPOINT_EDITOR = 13;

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
void printRightAligned(std::int32_t x, std::int32_t y, const char* text) {
    if (CurrentFont() == nullptr) return;
    mfdSetTextPos(x, y);
    MoveTextPos(-GetTextWidth(text), 0);
    Print(text);
}

void drawPlayerSymbol(std::int32_t x, std::int32_t y) {
    if (PlanOutline != nullptr) mfdDrawShapes(254, PlanOutline, x, y);
}

// The box around the symbol whose place the hot area's user value holds.
void drawHoverBox(const HotArea* area) {
    const std::int32_t x = area->user >> 16;
    const std::int32_t y = static_cast<std::int16_t>(area->user & 0xffff);
    mfdSetClip(-500, 499, -500, 499);
    mfdSetViewport(-500, 499, -500, 499);
    mfdDrawLine(254, x - 12, y - 12, x + 12, y - 12);
    mfdDrawLine(254, x + 12, y - 12, x + 12, y + 12);
    mfdDrawLine(254, x + 12, y + 12, x - 12, y + 12);
    mfdDrawLine(254, x - 12, y + 12, x - 12, y - 12);
}

void printAt(std::int32_t x, std::int32_t y, const char* text) {
    if (CurrentFont() == nullptr) return;
    mfdSetTextPos(x, y);
    Print(text);
}

void upperCase(char* out, std::size_t size, const char* name) {
    std::snprintf(out, size, "%s", name != nullptr ? name : "");
    for (char* c = out; *c != 0; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
}

// The name, marked "(T)" for an objective target unless realism is full.
void printTargetName(std::int32_t y, ObjectId id, const char* name) {
    char upper[64];
    upperCase(upper, sizeof upper, name);
    char text[80];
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
    const auto degrees = static_cast<unsigned long>(static_cast<std::uint32_t>(object.heading) * 360u / 65536u);
    const std::int64_t miles = static_cast<std::int64_t>(range) * 3 / 2048;
    char text[48];
    std::snprintf(text, sizeof text, "%03lu/%d", degrees, static_cast<int>(std::min<std::int64_t>(miles, INT32_MAX)));
    printAt(-480, y, text);
}

void toggleAndCapture(ObjectId identifier, MFD* mfd) {
    ToggleShootListTarget(identifier);
    mfdCaptureMouse(0, 0, TargetDragHold, mfd);
}

bool flightActive(const Plane* plane) {
    const Flight* flight = GetFlight(plane->flight);
    return flight != nullptr && flight->active != 0;
}

// The contacts of the pool from the last to the first, placed at the scale,
// filtered by the display options, each with its symbol.
void drawContacts(MFD* mfd, std::int32_t scale, bool fromCentre) {
    for (std::int32_t i = std::min<std::int32_t>(ContactCount, CONTACT_POOL) - 1; i >= 0; --i) {
        const Contact& contact = ContactPool[i];
        if (showOwnSensorOnly && (contact.flags & 0x1f) == 0) continue;
        const int kind = ContactKind(contact.identifier);
        if (contact.list != CONTACT_WEAPONS) {
            if (!showPlanes && kind == 0) continue;
            if (!showGBased && kind == 1) continue;
        }
        std::int32_t x = 0, y = 0;
        if (!PlaceContact(contact.planX, contact.planZ, scale, fromCentre, &x, &y)) return;
        if (x < -500 || x >= 500 || y < -500 || y >= 500) continue;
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
        x += (dx << shift) * 256;
        z += (dz << shift) * 256;
    }
    MapCentreX = saturate32(x);
    MapCentreZ = saturate32(z);
}

bool PlaceContact(std::int32_t right, std::int32_t ahead, std::int32_t scale, bool fromCentre, std::int32_t* outX,
                  std::int32_t* outY) {
    if (radarRangeScale == 0) {
        *outX = 0;
        *outY = fromCentre ? 0 : 350;
        return false;
    }
    const std::int64_t x = scaled(right, scale);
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
    const std::int64_t dx = static_cast<std::int64_t>(x) - (plane->pos.x >> 8);
    const std::int64_t dz = static_cast<std::int64_t>(z) - (plane->pos.z >> 8);
    const std::int64_t sn = sineOf(plane->heading), cs = cosineOf(plane->heading);
    const std::int64_t right = (dx * cs - dz * sn) >> 15;
    const std::int64_t ahead = (dx * sn + dz * cs) >> 15;
    *outX = saturate32(scaled(right, 750));
    *outY = saturate32(350 - scaled(ahead, 750));
    return true;
}

int ContactKind(std::int32_t identifier) {
    const ObjectClass kind = GetObjectSubclass(static_cast<ObjectId>(identifier));
    if (kind == OBJECT_PLANE || (kind >= OBJECT_ALIEN && kind <= OBJECT_TANKER)) return 0;
    if (kind == OBJECT_GBASED || kind == OBJECT_SAM || kind == OBJECT_SHIP || kind == OBJECT_TRAIN) return 1;
    return 255;
}

void DrawContactSymbol(std::int32_t x, std::int32_t y, const Contact* contact, MFD* mfd) {
    const ObjectId id = contact->identifier;
    const std::int32_t user = static_cast<std::int32_t>((static_cast<std::uint32_t>(x) << 16) + (y & 0xffff));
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
    case CONTACT_WEAPONS: mfdDrawContactDot(x, y); return;
    default: return;
    }
    mfdAddHotArea(id, x - 25, x + 25, y - 25, y + 25, user, hover, mfd);
}

void TargetHoverPlane(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    drawHoverBox(area);
    const Plane* plane = GetPlane(static_cast<ObjectId>(area->id));
    if (plane == nullptr) return;
    if (mfd != nullptr && mfd->detail == 2) {
        DrawTargetDataBlock(plane, mfd);
        TargetDataBlockShown = 1;
    }
    if (state != 0 && flightActive(plane)) toggleAndCapture(static_cast<ObjectId>(area->id), mfd);
}

void TargetHoverTrack(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    drawHoverBox(area);
    if (mfd == nullptr || mfd->detail != 2) return;
    const Plane* plane = GetPlane(static_cast<ObjectId>(area->id));
    if (plane == nullptr || (GetFlightVisibility(plane->flight, PlayerAllegiance) & 0x20) == 0) return;
    DrawTargetDataBlock(plane, mfd);
    TargetDataBlockShown = 1;
    if (state != 0 && flightActive(plane)) toggleAndCapture(static_cast<ObjectId>(area->id), mfd);
}

void TargetHoverGround(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD* mfd) {
    drawHoverBox(area);
    const auto id = static_cast<ObjectId>(area->id);
    if (mfd != nullptr && mfd->detail == 2 && id >= FIRST_GBASED_ID) {
        const GBased* unit = GetGBased(id);
        const ObjectClass kind = GetObjectSubclass(id);
        if (unit != nullptr &&
            ((kind == OBJECT_SHIP && (unit->unitType < 60 || unit->unitType > 67)) || kind == OBJECT_SAM)) {
            DrawGroundTargetDataBlock(unit, mfd);
            TargetDataBlockShown = 1;
        }
    }
    if (state != 0 && GetMobile(id) != nullptr) toggleAndCapture(id, mfd);
}

void TargetDragHold(std::int32_t, std::int32_t, std::int32_t state, HotArea*, MFD* mfd) {
    if (state != 0) mfdCaptureMouse(0, 0, TargetDragHold, mfd);
}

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
        if (!fullRealism && own != nullptr && own->mission == flight->mission && flight->role >= 0 &&
            flight->role < FLIGHT_ROLE_NAMES)
            std::snprintf(text, sizeof text, "%s %d (%s)", callsign, flight->callsignNumber,
                          FlightRoleNames[flight->role]);
        else
            std::snprintf(text, sizeof text, "%s %d", callsign, flight->callsignNumber);
        printAt(-480, 320, text);
    }
    const std::int64_t ground = static_cast<std::int64_t>(GetGroundHeight(0, plane->pos.x >> 8, plane->pos.z >> 8)) * 256;
    const std::int64_t feet = (-static_cast<std::int64_t>(plane->pos.y) - ground) / 32;
    char text[48];
    std::snprintf(text, sizeof text, "%ldFT", static_cast<long>(std::clamp<std::int64_t>(feet, INT32_MIN, INT32_MAX)));
    printAt(-480, 370, text);
    printHeadingRange(420, *plane);
    if (plane->fmSpeed > 0) {
        const double knots = plane->fmSpeed * std::sqrt(GetAirDensityRatio(plane->pos.y * WORLD_UNITS_TO_METRES)) * 1.942;
        std::snprintf(text, sizeof text, "%.0fKT", knots);
        printAt(-480, 470, text);
    }
}

void DrawGroundTargetDataBlock(const GBased* unit, MFD*) {
    if (unit == nullptr) return;
    SetTextColour(mfdSideColour(unit->allegiance));
    printTargetName(320, unit->id, GetGBVTypeName(unit->unitType));
    printHeadingRange(370, *unit);
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(unit->id));
    printAt(-480, 420, text);
}

void DrawCurrentTargetBlock(MFD* mfd) {
    if (mfd->detail != 2 || CurrentTarget < 0 || GetObjectClass(CurrentTarget) != OBJECT_PLANE) return;
    const Plane* plane = GetPlane(CurrentTarget);
    if (plane == nullptr) return;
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

void DrawKillBoxes(MFD*) {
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
    if (showWaypoints && plane != nullptr && radarRangeScale != 0)
        DrawFlightRoute(mfd, MapCentreX >> 8, MapCentreZ >> 8, plane->heading, overlayMap ? 0 : 350, 750,
                        radarRangeScale);
    DrawKillBoxes(mfd);
    DrawForwardScope(RadarRangeTable[std::clamp<int>(rangeStep, 0, RADAR_RANGE_STEPS - 1)], mfd, 1);
    drawContacts(mfd, 750, false);
    DrawCurrentTargetBlock(mfd);
    DrawShootListMarks(mfd);
    if (mfd->detail == 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(radarRange));
        SetTextColour(HUDCOL);
        printRightAligned(420, -420, text);
    }
    if (!overlayMap) drawPlayerSymbol(0, 350);
}

void DrawMapPage(MFD* mfd) {
    const Plane* plane = playerPlane();
    if (mfd->detail == 0 || plane == nullptr) return;
    DrawMovingMap(plane->heading);
    if (showMapNames) DrawMapTargets(MapCentreX >> 8, MapCentreZ >> 8, radarRange, 750, plane->heading);
    if (mapCentreAhead())
        drawPlayerSymbol(0, 350);
    else
        drawPlayerSymbol(0, 0);
}

void DrawWaypointEditorPage(MFD* mfd) {
    BlankMFDPage(mfd);
    DrawMapPage(mfd);
    const Plane* plane = playerPlane();
    if (plane == nullptr || radarRangeScale == 0) return;
    DrawMapTargets(MapCentreX >> 8, MapCentreZ >> 8, radarRange, 750, plane->heading);
    DrawWaypointEditor(mfd, MapCentreX >> 8, MapCentreZ >> 8, plane->heading, 0, 750, radarRangeScale);
}
