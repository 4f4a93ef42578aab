// The weapons in flight each pass: every weapon simulated here flies its
// type's phase programme (a list of timed steps, each naming one phase
// routine) as a point mass with thrust, drag and gravity, steering towards its
// target within its seeker, lift and load limits, then is tested for impact;
// another player's weapon moves by dead reckoning between its updates. Also
// the incoming-missile links and the player's missile warnings, and a
// weapon's time left. One flight working set serves every weapon (loaded per
// weapon, no allocation). Game thread only.
#pragma once

#include <cstdint>

struct Plane;
struct Weapon;

using PhaseRoutine = void (*)(Weapon* weapon);

// One step of a programme: its ticks (1/50 s) and routine; a step without a
// routine ends the programme.
struct PhaseStep {
    std::int16_t ticks;
    PhaseRoutine routine;
};
using PhaseProgramme = PhaseStep;

void FlyUnguidedPhase(Weapon* weapon);
void FlyGuidedPhase(Weapon* weapon);
void FlyPoweredPhase(Weapon* weapon);
void FlyBoostPhase(Weapon* weapon);
void FireCannonRoundPhase(Weapon* weapon);
void FireSabotPhase(Weapon* weapon);
void FireShellPhase(Weapon* weapon);
void DispenseClusterPhase(Weapon* weapon);
void ConvertClusterPhase(Weapon* weapon);
void FlyBallisticMissilePhase(Weapon* weapon);
void FlyShrapnelPhase(Weapon* weapon);

namespace phase_programmes {
constexpr PhaseRoutine U = FlyUnguidedPhase, G = FlyGuidedPhase, P = FlyPoweredPhase, B = FlyBoostPhase;
inline constexpr PhaseStep Empty[] = {{3000, U}, {0, nullptr}};
inline constexpr PhaseStep Gun[] = {{1, FireCannonRoundPhase}, {150, U}, {0, nullptr}};
inline constexpr PhaseStep Aim9x[] = {{30, B}, {100, P}, {750, G}, {250, U}, {0, nullptr}};
inline constexpr PhaseStep Asraam[] = {{30, B}, {140, P}, {300, G}, {250, U}, {0, nullptr}};
inline constexpr PhaseStep Aim120c[] = {{100, U}, {50, B}, {450, P}, {1000, G}, {250, U}, {0, nullptr}};
inline constexpr PhaseStep Aim120r[] = {{100, U}, {50, B}, {450, P}, {1500, G}, {250, U}, {0, nullptr}};
inline constexpr PhaseStep S225[] = {{100, U}, {20, B},  {1450, P}, {100, G}, {1450, P},
                                     {100, G}, {1450, P}, {100, G}, {500, U}, {0, nullptr}};
inline constexpr PhaseStep R73[] = {{30, B}, {120, P}, {550, G}, {250, U}, {0, nullptr}};
inline constexpr PhaseStep R27et[] = {{100, U}, {50, B}, {450, P}, {1350, G}, {250, U}, {0, nullptr}};
inline constexpr PhaseStep R27er[] = {{100, U}, {50, B}, {450, P}, {1750, G}, {250, U}, {0, nullptr}};
inline constexpr PhaseStep R77[] = {{20, U}, {50, B}, {200, P}, {1300, G}, {250, U}, {0, nullptr}};
inline constexpr PhaseStep R77r[] = {{100, U}, {100, B}, {500, P}, {2150, G}, {250, U}, {0, nullptr}};
inline constexpr PhaseStep Agm65g[] = {{450, P}, {800, G}, {1000, U}, {0, nullptr}};
inline constexpr PhaseStep Agm65h[] = {{50, B}, {400, P}, {800, G}, {1000, U}, {0, nullptr}};
inline constexpr PhaseStep Agm84[] = {{100, U}, {50, B}, {2450, P}, {500, G}, {500, U}, {0, nullptr}};
inline constexpr PhaseStep Cruise[] = {{30000, P}, {750, U}, {0, nullptr}};
inline constexpr PhaseStep Agm88[] = {{100, B}, {500, P}, {1000, G}, {1000, U}, {0, nullptr}};
inline constexpr PhaseStep Kh[] = {{20, B}, {3000, P}, {1000, G}, {500, U}, {0, nullptr}};
inline constexpr PhaseStep Jdam[] = {{350, U}, {6000, G}, {500, U}, {0, nullptr}};
inline constexpr PhaseStep GuidedBomb[] = {{100, U}, {6000, G}, {500, U}, {0, nullptr}};
inline constexpr PhaseStep Jsow[] = {{50, U}, {6000, G}, {500, U}, {0, nullptr}};
inline constexpr PhaseStep FreeFall[] = {{6000, U}, {0, nullptr}};
inline constexpr PhaseStep Durandal[] = {{1500, B}, {0, nullptr}};
inline constexpr PhaseStep Rocket[] = {{350, B}, {500, U}, {0, nullptr}};
inline constexpr PhaseStep Mk20[] = {{50, U}, {1, DispenseClusterPhase}, {0, nullptr}};
inline constexpr PhaseStep Mk20p[] = {{50, U}, {1, ConvertClusterPhase}, {5000, U}, {0, nullptr}};
inline constexpr PhaseStep Rbk500[] = {{150, U}, {1, DispenseClusterPhase}, {0, nullptr}};
inline constexpr PhaseStep Rbk500p[] = {{150, U}, {1, ConvertClusterPhase}, {5000, U}, {0, nullptr}};
inline constexpr PhaseStep SurfaceMissile[] = {{1850, P}, {150, G}, {500, U}, {0, nullptr}};
inline constexpr PhaseStep Artillery[] = {{500, B}, {500, U}, {0, nullptr}};
inline constexpr PhaseStep Ballistic[] = {{30000, FlyBallisticMissilePhase}, {3000, U}, {0, nullptr}};
inline constexpr PhaseStep Decoy[] = {{350, B}, {3000, P}, {1500, U}, {0, nullptr}};
inline constexpr PhaseStep Flare[] = {{200, U}, {0, nullptr}};
inline constexpr PhaseStep Chaff[] = {{300, U}, {0, nullptr}};
inline constexpr PhaseStep Sabot[] = {{1, FireSabotPhase}, {2, U}, {250, G}, {0, nullptr}};
inline constexpr PhaseStep Shell[] = {{1, FireShellPhase}, {250, U}, {250, G}, {0, nullptr}};
inline constexpr PhaseStep Shrapnel[] = {{750, FlyShrapnelPhase}, {0, nullptr}};
inline constexpr PhaseStep Shrapnel40[] = {{20, U}, {10, B}, {1000, P}, {750, G}, {250, U}, {0, nullptr}};
}  // namespace phase_programmes

// The built-in programme of a weapon type (row 0's, the empty programme, for
// 0 and anything outside 1-120).
constexpr const PhaseStep* BuiltInPhaseProgramme(int type) {
    using namespace phase_programmes;
    if (type >= 1 && type <= 3) return Gun;
    if (type >= 21 && type <= 25) return Kh;
    if (type >= 30 && type <= 33) return Jsow;
    if ((type >= 36 && type <= 41) || type == 79 || type == 80) return FreeFall;
    if (type >= 43 && type <= 45) return Rocket;
    if ((type >= 52 && type <= 55) || (type >= 61 && type <= 68)) return SurfaceMissile;
    if (type >= 58 && type <= 60) return Ballistic;
    if (type >= 81 && type <= 119) return Shrapnel;
    switch (type) {
    case 4: return Aim9x;
    case 5: return Asraam;
    case 6: return Aim120c;
    case 7: return Aim120r;
    case 8: case 9: return S225;
    case 10: return R73;
    case 11: return R27et;
    case 12: return R27er;
    case 13: return R77;
    case 14: return R77r;
    case 15: return Agm65g;
    case 16: return Agm65h;
    case 17: case 18: case 27: return Agm84;
    case 19: case 50: case 51: return Cruise;
    case 20: case 26: return Agm88;
    case 28: return Jdam;
    case 29: case 34: case 35: return GuidedBomb;
    case 42: return Durandal;
    case 46: return Mk20;
    case 47: return Mk20p;
    case 48: return Rbk500;
    case 49: return Rbk500p;
    case 56: case 57: return Artillery;
    case 74: return Decoy;
    case 75: return Flare;
    case 76: return Chaff;
    case 77: return Sabot;
    case 78: return Shell;
    case 120: return Shrapnel40;
    default: return Empty;  // 0, tanks and pods
    }
}

// Starts the step at the weapon's phase index: its routine and ticks; without
// a routine the ticks become 0 and the index stays, else the index advances
// (fatal "Missile has no valid movement" for a routine that is not a phase routine).
void StartWeaponPhase(Weapon* weapon);
// 1 when the running routine is a phase routine; fatal otherwise.
int CheckWeaponMovement(const Weapon* weapon);

// The weapons pass (reads FrameTicks and FrameSeconds), once per world pass.
void UpdateWeapons();
// One weapon simulated here: its routine, then the impact test (deleted
// when it leaves the map or its programme ends).
void UpdateLocalWeapon(Weapon* weapon);
// Another player's weapon: dead reckoning from its last update; deleted when
// nothing was heard for more than 999 ms.
void ExtrapolateNetWeapon(Weapon* weapon);
// The flight step every phase routine ends in.
void FlyWeapon(Weapon* weapon);
// Seconds left of the weapon's programme (running step and every later one).
double GetWeaponTimeLeft(const Weapon* weapon);

// The player's missile warnings, cleared and set again by every weapons pass.
extern std::uint8_t MissileWarning;          // any missile homes on the player
extern std::uint8_t RadarMissileWarning;
extern std::uint8_t InfraRedMissileWarning;
void ClearMissileWarnings();
// Links a guided weapon closing on a plane as its incoming missile, and warns
// the player of one homing on the player's plane.
void CheckMissileWarning(Weapon* weapon);
// Clears a plane's incoming-missile link when the weapon it names stops closing.
void CheckIncomingMissileLink(Weapon* weapon);
// 1 when the weapon closes on the plane: the relative velocity points
// towards the plane (dot product below 0; 0 is neither).
int WeaponClosesOnPlane(const Weapon* weapon, const Plane* plane);
// 1 when the world point is on the terrain's map: x and z not negative and
// their tiles (x >> 19, z >> 19) inside the grid.
int IsOnWorldMap(std::int32_t x, std::int32_t z);
