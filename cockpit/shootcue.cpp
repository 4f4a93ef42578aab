/*
 * Builds the HUD's target symbols for one frame and moves the designator and search boxes from
 * frame to frame. CollectHudSymbols clears the fixed 50-entry list and then adds the designated
 * points, the shared, shoot-list and sensed targets and the current target. AddHudSymbol merges
 * dashed or static symbols that fall within 30 units of one another into one entry with a count.
 * DrawHudSymbols then draws the list in one pass, and UpdateShootTarget runs last. The box
 * functions keep DesignatorPoint and the Designator* globals between frames, so their motion
 * depends on FrameTicks and stops while the game is paused.
 */
#include "cockpit/shootcue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "avionics/contacts.h"
#include "avionics/pod.h"
#include "avionics/shootlist.h"
#include "avionics/target.h"
#include "cockpit/hud.h"
#include "cockpit/huddisp.h"
#include "cockpit/hudvars.h"
#include "cockpit/mfdview.h"
#include "cockpit/symbols.h"
#include "cockpit/targetpoint.h"
#include "core/gametime.h"
#include "flight/sysdamage.h"
#include "missions/gameopts.h"
#include "net/level_pending.h"
#include "net/netdamage_pending.h"
#include "net/sharedtargets_pending.h"
#include "render/font.h"
#include "sim/cg_targ.h"
#include "sim/complete.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

HudSymbol HudSymbols[HUD_SYMBOLS] = {};
std::int16_t HudSymbolCount = 0;
std::uint8_t DesignatorSearchState = 3;
std::int16_t DesignatorBlink = 0;
std::int16_t DesignatorBlinkCounter = 0;

namespace {

// The hudmode value that hides grounded planes and limits the symbols to planes, ground units,
// SAMs, ships and trains.
constexpr std::uint8_t MASTER_AG = 4;
constexpr int KIND_STATIC = OBJECT_STATIC;
constexpr double PI = 3.14159265358979323846;

// The roster slot of the network player flying the plane, or -1.
int netPlayerSlot(ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (plane == nullptr || !NetGameActive) return -1;
    const NetPlayer* player = GetNetPlayer(plane->owner);
    if (player == nullptr || player->planeId != id) return -1;
    // Slot index from the pointer's offset into NetPlayers. The owner must fly this very plane,
    // otherwise the result is -1.
    return static_cast<int>(player - NetPlayers);
}

std::int16_t allegianceOf(ObjectId id) {
    const ObjectHeader* header = GetMobile(id);
    // 0 for objects without a mobile header, such as statics, which never compare allegiance
    // anyway.
    return header != nullptr ? header->allegiance : 0;
}

bool missileOn(ObjectId id) {
    const ObjectHeader* header = GetMobile(id);
    return header != nullptr && header->incomingMissile != nullptr;
}

// A plane's mean damage, a static element's damage; ground units keep none
// (a destroyed unit no longer resolves through GetObject).
int damagePercent(ObjectId id) {
    if (GetPlane(id) != nullptr) return GetAverageDamage(id);
    if (const Static* element = GetStatic(id)) return element->damage;
    return 0;
}

bool project(const IntVector& world, std::int32_t& x, std::int32_t& y) { return ProjectWorldPoint(world, x, y) != 0; }

// The sensors' identification of a contact, and whether the HUD skips it.
bool contactShown(const Contact& c) {
    const std::uint8_t f = c.flags;
    // Identified by short-range sensing, by radar when EMCON is above 1, or by the emissions of a
    // SAM or ship.
    const bool identified = (f & CONTACT_SHORT_RANGE) || ((f & CONTACT_RADAR) && EMCON > 1) ||
                            ((c.list == OBJECT_SAM || c.list == OBJECT_SHIP) && (f & CONTACT_EMITTER));
    if (!identified) return false;
    if (c.list == OBJECT_PLANE) {
        const Plane* plane = GetPlane(c.identifier);
        // Grounded planes are hidden except in air-to-ground mode; dead planes are always hidden.
        if (plane != nullptr && ((plane->onGround && hudmode != MASTER_AG) || (plane->status & PLANE_DEAD)))
            return false;
    }
    if (hudmode == MASTER_AG && c.list != OBJECT_PLANE && c.list != OBJECT_GBASED && c.list != OBJECT_SAM &&
        c.list != OBJECT_SHIP && c.list != OBJECT_TRAIN)
        return false;
    return true;
}

void drawPlaneSymbol(const HudSymbol& s) {
    const Plane* plane = GetPlane(s.object);
    const Plane* player = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    if (plane->onGround) {
        hudDrawPlus(s.x, s.y, s.dashed);
    } else {
        double bearing = 0.0;
        if (player != nullptr)
            bearing = std::atan2(plane->fmPosition.y - player->fmPosition.y, plane->fmPosition.x - player->fmPosition.x);
        // atan2 gives radians; × 32767 / π maps π to a half circle of angle units. The symbol
        // turns by heading minus bearing.
        const Angle turned = static_cast<Angle>(plane->heading - static_cast<Angle>(static_cast<std::int32_t>(bearing * 32767.0 / PI)));
        if (IsPlayerAlly(plane->allegiance))
            hudDrawAircraftSymbol(s.x, s.y, turned, s.dashed);
        else
            hudDrawTriangleSymbol(s.x, s.y, turned, s.dashed);
    }
    if (plane->flags & PLANE_FLAG_REMOTE_PLACED)
        hudDrawLargeCross(s.x, s.y);
    else if (plane->incomingMissile != nullptr)
        hudDrawSmallCross(s.x, s.y);
    const int slot = netPlayerSlot(s.object);
    if (slot < 0) return;
    char name[32];
    std::snprintf(name, sizeof name, "%s", GetNetPlayerName(slot));
    static const int teamColours[4] = {254, 12, 22, 14};
    const int team = GetNetPlayerTeam(slot);
    // Team 0 draws in 254 and teams 1 to 3 in 12, 22 and 14; any other team draws in 16.
    const int colour = team >= 0 && team < 4 ? teamColours[team] : 16;
    const std::int32_t half = GetTextWidth(name) >> 1;
    SetTextColour(180);
    // The name is drawn twice, two units apart: first in colour 180, then in the team colour on
    // top.
    mfdSetTextPos(s.x - half, s.y + 28);
    HudTextOut(name);
    SetTextColour(colour);
    mfdSetTextPos(s.x - half, s.y + 26);
    HudTextOut(name);
}

void drawUnitSymbol(const HudSymbol& s) {
    const GBased* unit = GetGBased(s.object);
    // A missing unit counts as type 0 and takes the ground-unit branch.
    const std::uint8_t type = unit != nullptr ? unit->unitType : 0;
    if (type < FIRST_SHIP_TYPE) {
        const std::uint8_t role = GetGBVTypeRole(type);
        if (role == GBV_SURFACE_TO_AIR || role == GBV_ALL_ROLES)
            hudDrawPentagon(s.x, s.y, s.dashed);
        else
            hudDrawPlus(s.x, s.y, s.dashed);
    } else {
        hudDrawTee(s.x, s.y, s.dashed);
    }
    if (missileOn(s.object)) hudDrawSmallCross(s.x, s.y);
}

// Both windows to the HUD window, and the step of the designator point toward
// the target on one axis: the target's value once the step would pass it.
std::int16_t approach(std::int32_t from, std::int32_t to, std::int32_t step) {
    const std::int32_t moved = from + step;
    // A zero step meets one test or the other, so it snaps straight to the target. Example: from
    // 100, to 105, step 8 gives 108, which passes 105, so the result is 105.
    if ((step >= 0 && moved >= to) || (step <= 0 && moved <= to)) return static_cast<std::int16_t>(to);
    return static_cast<std::int16_t>(moved);
}

}  // namespace

void ClearHudSymbols() { HudSymbolCount = 0; }

void AddHudSymbol(std::int32_t x, std::int32_t y, ObjectId object, int dashed) {
    // Objects that no longer resolve add nothing.
    if (GetObject(object) == nullptr) return;
    const ObjectClass subclass = GetObjectSubclass(object);
    const bool isStatic = subclass == OBJECT_STATIC;
    const std::int16_t kind = static_cast<std::int16_t>(isStatic ? KIND_STATIC : subclass);
    const std::int16_t allegiance = allegianceOf(object);
    // Only dashed or static symbols merge, and never a plane flown by a network player.
    if (!(subclass == OBJECT_PLANE && netPlayerSlot(object) >= 0) && (dashed || isStatic)) {
        for (int i = 0; i < HudSymbolCount; ++i) {
            HudSymbol& e = HudSymbols[i];
            const std::int64_t dx = std::int64_t{e.x} - x, dy = std::int64_t{e.y} - y;
            if (dx * dx + dy * dy >= HUD_SYMBOL_MERGE * HUD_SYMBOL_MERGE) continue;
            // Statics merge with any static; other symbols need the same kind and allegiance.
            if (isStatic ? e.kind != KIND_STATIC : (e.kind != kind || e.allegiance != allegiance)) continue;
            ++e.count;
            if (isStatic) {
                // For statics the objective flag follows the last object merged in; for other
                // symbols it is only ever set.
                e.objective = IsObjectiveTarget(object) ? 1 : 0;
            } else {
                if (IsObjectiveTarget(object)) e.objective = 1;
                // The entry takes over an object with a missile on it, so drawPlaneSymbol and
                // drawUnitSymbol mark the merged symbol.
                if (missileOn(object)) e.object = object;
            }
            return;
        }
    }
    // With all 50 entries used, further symbols are dropped.
    if (HudSymbolCount >= HUD_SYMBOLS) return;
    HudSymbol& e = HudSymbols[HudSymbolCount++];
    e.x = static_cast<std::int16_t>(x);
    e.y = static_cast<std::int16_t>(y);
    e.object = object;
    e.kind = kind;
    e.allegiance = allegiance;
    e.dashed = dashed ? 1 : 0;
    e.count = 1;
    e.objective = IsObjectiveTarget(object) ? 1 : 0;
}

void DrawHudSymbols() {
    for (int i = 0; i < HudSymbolCount; ++i) {
        const HudSymbol& s = HudSymbols[i];
        switch (s.kind) {
        case OBJECT_PLANE: drawPlaneSymbol(s); break;
        case KIND_STATIC: hudDrawUpTriangle(s.x, s.y, 0); break;
        case OBJECT_GBASED:
        case OBJECT_SAM:
        case OBJECT_SHIP:
        case OBJECT_TRAIN: drawUnitSymbol(s); break;
        default: break;
        }
        // Realism option 3 hides the objective "T".
        if (s.objective && GetRealismOption() != 3) {
            mfdSetTextPos(s.x - 13, s.y - 13);
            HudTextOut("T");
        }
        if (s.count >= 2) {
            char text[8];
            std::snprintf(text, sizeof text, "%d", s.count);
            SetTextColour(HudColour);
            // The count is centred at x + 13, above right of the symbol.
            mfdSetTextPos(s.x + 13 - (GetTextWidth(text) >> 1), s.y - 13);
            HudTextOut(text);
        }
    }
}

void CollectHudSymbols() {
    SetHudWindows();
    std::int32_t x = 0, y = 0;
    // In targeting modes 5 and 12 the designated points are drawn at once as triangles and never
    // enter the list.
    if (TargetingMode == 5 && (PodState.control & POD_DESIGNATED) && project(PodState.pos, x, y))
        hudDrawUpTriangle(x, y, 0);
    if (TargetingMode == 12 && AssignedTargetPoint.assigned && project(AssignedTargetPoint.point, x, y)) hudDrawUpTriangle(x, y, 0);
    ClearHudSymbols();
    const Plane* player = GetPlane(PlayerPlaneId);
    if (hudmode == MASTER_AG && NetGameActive && player != nullptr) {
        // The shared list of the team of roster slot 0; only targets under 100 percent damage are
        // shown.
        if (const SharedTargetListRecord* list = SharedTargetList(GetNetPlayerTeam(0))) {
            // The record's count is clamped to SHARED_TARGETS before indexing.
            for (int i = 0; i < std::min(list->count, SHARED_TARGETS); ++i) {
                const IntVector* at = GetObject(list->ids[i]);
                if (at != nullptr && damagePercent(list->ids[i]) < 100 && project(*at, x, y))
                    AddHudSymbol(x, y, list->ids[i], 0);
            }
        }
    }
    if (!DECLUTTER) {
        if (CurrentShootList != nullptr)
            for (ShootListNode* n = CurrentShootList->head; n != nullptr; n = n->next) {
                if (n->objectClass != OBJECT_STATIC) continue;
                const IntVector* at = GetObject(static_cast<ObjectId>(n->identifier));
                if (at != nullptr && project(*at, x, y)) AddHudSymbol(x, y, static_cast<ObjectId>(n->identifier), 0);
            }
        // The contacts are walked from last to first, clamped to the pool size. The current target
        // is skipped here because it is added last.
        for (std::int32_t i = std::min(ContactCount, CONTACT_POOL) - 1; i >= 0; --i) {
            const Contact& c = ContactPool[i];
            if (!contactShown(c) || c.list == CONTACT_WEAPONS || c.identifier == CurrentTarget) continue;
            const IntVector* at = GetObject(c.identifier);
            if (at == nullptr || !project(*at, x, y)) continue;
            // Contacts not on the shoot list (position 0) are dashed, so they can merge.
            AddHudSymbol(x, y, c.identifier, GetShootListPosition(c.identifier, c.list) == 0 ? 1 : 0);
        }
    }
    if (CurrentTarget != -1 && CurrentTargetObject != nullptr && project(*CurrentTargetObject, x, y)) {
        const ObjectClass subclass = GetObjectSubclass(CurrentTarget);
        bool known = true;
        // A plane or ground-unit target needs a contact with some sensor flag; other classes are
        // always shown.
        if (subclass == OBJECT_PLANE || subclass == OBJECT_GBASED) {
            const Contact* c = FindContact(CurrentTarget, subclass);
            known = c != nullptr && (c->flags & (CONTACT_RADAR | CONTACT_RWR | CONTACT_SHORT_RANGE | CONTACT_UNUSED_08 |
                                                 CONTACT_EMITTER));
        }
        if (known) {
            hudDrawCircle(x, y, 0);
            AddHudSymbol(x, y, CurrentTarget, 0);
        }
    }
    DrawHudSymbols();
    // Runs after the drawing, so it sees this frame's list.
    UpdateShootTarget();
}

void DrawHudDesignatorBox(std::int32_t targetX, std::int32_t targetY) {
    SetHudWindows();
    // While the shoot target is the current target, the box is pinned to the target's point.
    if (ShootTarget != nullptr && ShootTarget == CurrentTargetObject) {
        DesignatorPoint[0] = static_cast<std::int16_t>(targetX);
        DesignatorPoint[1] = static_cast<std::int16_t>(targetY);
        // A steady lock resets the counter, so a later blink starts from 0.
        if (!DesignatorBlink) {
            DesignatorBlinkCounter = 0;
            hudDrawBrackets(DesignatorPoint[0], DesignatorPoint[1]);
            return;
        }
    } else if (!Paused) {
        const std::int32_t dx = targetX - DesignatorPoint[0], dy = targetY - DesignatorPoint[1];
        // The heading from the box toward the target; sine gives the x step and cosine the y step.
        const Angle a = BinaryAtan2(dx, dy);
        const std::int64_t ticks = FrameTicks;
        // Moves 2 × ticks units a frame along that heading. Example: 3 ticks heading straight
        // right gives (32767 × 6) >> 15 = 5 on x.
        const auto step = [&](std::int32_t trig) { return static_cast<std::int32_t>((std::int64_t{trig} * 2 * ticks) >> 15); };
        DesignatorPoint[0] = approach(DesignatorPoint[0], targetX, step(sineOf(a)));
        DesignatorPoint[1] = approach(DesignatorPoint[1], targetY, step(cosineOf(a)));
        if (DesignatorPoint[0] == targetX && DesignatorPoint[1] == targetY) {
            // Only when both coordinates arrive does the current target become the shoot target,
            // and blinking starts.
            ShootTarget = CurrentTargetObject;
            DesignatorBlink = 1;
        } else {
            DesignatorBlink = 0;
            DesignatorBlinkCounter = 0;
        }
    }
    if (DesignatorBlink) {
        // The counter runs down by ticks from 10 and resets once it reaches -10; the brackets show
        // only while it is not negative. Example: with 4 ticks a frame it goes 10, 6, 2 (shown),
        // then -2, -6, -10 (hidden), then 10 again.
        if (DesignatorBlinkCounter <= -10)
            DesignatorBlinkCounter = 10;
        else
            DesignatorBlinkCounter = static_cast<std::int16_t>(DesignatorBlinkCounter - FrameTicks);
        if (DesignatorBlinkCounter < 0) return;
    }
    hudDrawBrackets(DesignatorPoint[0], DesignatorPoint[1]);
}

void DrawHudSearchBox() {
    SetHudWindows();
    const std::int32_t ox = HudDrawState.originX, oy = HudDrawState.originY;
    if (!Paused) {
        const std::int32_t t = FrameTicks;
        std::int32_t px = DesignatorPoint[0], py = DesignatorPoint[1];
        // State 0 moves left while easing y onto the nearer of oy ± 60 (oy − 60 when centred).
        // Example: t = 4 and py = oy + 50 gives oy + 54.
        if (DesignatorSearchState == 0) {
            px -= t;
            const std::int32_t goal = py > oy ? oy + 60 : oy - 60;
            if (std::abs(goal - py) <= t)
                py = goal;
            else
                py += goal > py ? t : -t;
            // Past the left edge it turns right: state 2 moves with y increasing, state 3 with y
            // decreasing. Past the right edge it returns to state 0.
            if (px < ox - 60) DesignatorSearchState = py <= oy ? 2 : 3;
        } else {
            px += t;
            py += DesignatorSearchState == 2 ? t : -t;
            if (px > ox + 60) DesignatorSearchState = 0;
        }
        // The clamps keep the point inside the 120-unit square even when a large tick count
        // overshoots.
        DesignatorPoint[0] = static_cast<std::int16_t>(std::clamp(px, ox - 60, ox + 60));
        DesignatorPoint[1] = static_cast<std::int16_t>(std::clamp(py, oy - 60, oy + 60));
    }
    hudDrawBrackets(DesignatorPoint[0], DesignatorPoint[1]);
}
