// The built-in aircraft-type table and the performance helpers derived from a
// row. Every plane's `type` byte indexes PlaneTypeTable; the general flight
// model, the AI, the plane and flight stores, the planners and the time skip
// read it. Rows are compiled in and never written, except the brake force that
// the general flight model's wheel law raises to its floor.
#pragma once

#include <cstdint>

#include "core/vecmath.h"

struct Plane;
struct Flight;

// One aircraft type. Fields 1 to 34 keep the order of the type row; SI units,
// float = 32-bit, double = 64-bit as the row stores them.
struct PlaneTypeData {
    const char* name;            // short lower-case name, also the supershape name
    std::uint8_t role;           // ROLE_FIGHTER .. ROLE_RECONNAISSANCE
    float emptyMass;             // kg
    float wingArea;              // m2; rotor disc area for rotor-craft
    float gearHeight;            // m: down offset of the reference point when standing (negative)
    mutable float maxBrakeForce; // N; the only field written at run time (raised to 150,000)
    float cruiseMach;
    float cruiseEas;             // m/s equivalent airspeed
    float maxSpeed;              // m/s
    float maxMass;               // kg, maximum take-off mass
    std::uint8_t modelKind;      // MODEL_FIXED_WING, MODEL_ROTOR, MODEL_TILT_ROTOR
    std::uint8_t swingWing;      // 1: variable sweep
    // The flag byte: 1 when the type carries a drag chute; the plane store
    // copies it into the plane's status bit 13 at creation.
    std::uint8_t carriesDragChute;
    std::uint8_t ejectionSeats;  // 1: the crew can eject
    // Airbase parking size, 1 (fighters, attack planes, helicopters) to 4
    // (heavy types); also the parking class of the stores and airbases.
    std::uint8_t sizeClass;
    std::uint8_t threatRating;   // 0-3: weight in the avionics' shoot list
    float liftSlope;             // CLalpha, per rad
    float maxLift;               // CLmax
    float liftPerControl;        // CL added per unit of the plane's liftControl
    float zeroLiftDrag;          // CD0
    float inducedDragFactor;     // K
    float dryThrust;             // N; for rotor-craft the sea-level power figure of the rotor law
    float reheatThrust;          // N afterburner increment, 0 without afterburner
    float internalFuel;          // kg
    double centreTankFuel;       // kg in a centre drop tank
    double wingTankFuel;         // kg in one wing drop tank
    Vector3 probeOffset;         // m, body axes: the refuelling receptacle
    std::uint8_t refuelEquipment; // 0 none, 1 boom tankers only, 2 any tanker
    double fuelConsumption;      // sfc, kg per N per s
    float maxRollRate;           // rad/s
    float maxLoadFactor;         // g
    float viewDownForward;       // degrees below the body horizontal the crew sees ahead,
    float viewDownAft;           // behind
    float viewDownSide;          // and abeam
    float visualRange;           // m (10,000 in every row)
    // Emitter symbol for the radar warning receiver when the type locks on; the
    // AI switches a plane's radar on only when it is not 0 ("has radar").
    std::uint8_t radarSymbol;
    float radarCrossSection;
    std::int16_t radarRange;     // nautical miles
    std::int32_t infraRedRange;  // m; 0 without an infra-red search set
    std::uint8_t deviceByte;     // 0 in every row; copied into new flights and planes
    std::uint8_t endByte;        // 255 in every row
    // Two bytes the plane and flight stores and the airbases read that the row
    // above lacks, kept after its fields:
    std::uint8_t jammerStrength; // 0 none, up to 3
    std::uint8_t runwayFlag;     // 1: departs without a runway request (vertical take-off)
};

// Roles.
constexpr std::uint8_t ROLE_FIGHTER = 1;
constexpr std::uint8_t ROLE_ATTACK = 2;          // attack or bomber
constexpr std::uint8_t ROLE_TRANSPORT = 3;
constexpr std::uint8_t ROLE_TANKER = 4;
constexpr std::uint8_t ROLE_HELICOPTER = 5;
constexpr std::uint8_t ROLE_AIRBORNE_RADAR = 6;  // AWACS, JSTARS
constexpr std::uint8_t ROLE_RECONNAISSANCE = 7;  // reconnaissance or drone

// Model kinds.
constexpr std::uint8_t MODEL_FIXED_WING = 0;
constexpr std::uint8_t MODEL_ROTOR = 1;       // the rotor force model
constexpr std::uint8_t MODEL_TILT_ROTOR = 2;  // flown with the fixed-wing forces

constexpr int PLANE_TYPE_COUNT = 66;
constexpr int PLAYER_PLANE_TYPE = 5;  // "q71"
// The floor the wheel law keeps every brake force at.
constexpr float MIN_BRAKE_FORCE = 150000.0f;

// The table, indexed by a plane's `type` byte (0-65).
extern const PlaneTypeData PlaneTypeTable[PLANE_TYPE_COUNT];

// Fields of the older type-row layout that the stores read, in terms of the
// row above.
// Take-off flag: a type that is not a plain fixed-wing plane warms up first.
inline bool TakesOffWithWarmUp(const PlaneTypeData& row) { return row.modelKind != MODEL_FIXED_WING; }
// The older layout's radar-always-on flag is the infra-red set: a type
// without one switches its radar on to dogfight.
inline bool HasInfraRedSet(const PlaneTypeData& row) { return row.infraRedRange != 0; }

// Performance helpers. Speeds in m/s; `down` is the flight-model down
// coordinate in metres (negative above sea level); `type` indexes the table.

// The type's maximum speed, of a plane, of a flight (which may be abstract and
// have no planes: its plane type) or of a type.
double GetPlaneMaxSpeed(const Plane* plane);
double GetPlaneMaxSpeed(const Flight* flight);
double GetPlaneMaxSpeed(int type);
// Cruise true airspeed: Mach cruise above 15,000 ft (not for helicopters),
// otherwise the cruise equivalent airspeed corrected for density.
double GetCruiseSpeed(int type, double down);
// True airspeed of a Mach number; a positive `down` counts as the same height
// above sea level.
double GetSpeedForMach(double mach, double down);
// 0 for helicopters.
double GetStallSpeed(int type, double down);
// Speed of the minimum-drag lift coefficient; 38.625 for helicopters.
double GetMinDragSpeed(int type, double down);
// Best-climb speed at sea level and the down coordinate at which it carries the
// mean weight (61.8 m/s and 1524 m for helicopters).
void GetClimbPerformance(int type, double& outSpeed, double& outCeiling);
// Fuel (kg) burnt flying level for `duration` seconds at `speed` and `down`.
double GetRequiredThrust(int type, double duration, double speed, double down);

// The realism scales for a computer-flown plane dogfighting a plane of the
// player's flight: lift limit 0.7 / 0.9 / 1 and thrust 0.9 / 0.9 / 1 at realism
// levels 1 / 2 / 3 (1 at any other level).
double DogfightLiftScale();
double DogfightThrustScale();
// True while the plane is dogfighting (AI mode 10) an existing air target of
// the player's flight: then the realism scales apply.
bool IsDogfightingPlayerFlight(const Plane* plane);
// (CLmax + liftPerControl x control), realism-scaled.
double GetMaxLiftCoefficient(const Plane* plane, double control);
// (dry + reheat thrust) x densityRatio, realism-scaled; `mach` is not used.
double GetAvailableThrust(const Plane* plane, double densityRatio, double mach);
// The same for a type with the choice of scale made by the caller.
double MaxLiftCoefficientFor(int type, double control, bool dogfightsPlayerFlight);
double AvailableThrustFor(int type, double densityRatio, bool dogfightsPlayerFlight);
