// PENDING: the player's control state and the master-mode keys are not
// built. The record the avionics read and write is here with its fields, and
// the air-to-air mode selection does the least: hudmode 3.
#pragma once

#include <cstdint>

constexpr std::uint8_t CONTROL_AUTOPILOT = 0x02;
constexpr std::uint8_t CONTROL_TANKER_IN_RANGE = 0x40;
constexpr std::uint8_t CONTROL_ILS = 0x80;

struct EngineControlState {
    std::uint8_t on;   // engine running
    double values[2];  // copied from the flight model's engine state each frame
};

struct PlayerControlStateRecord {
    std::uint8_t flags;          // CONTROL_* bits; the flight model reloads it each frame
    std::uint8_t controlState;   // 7 while the player flies the plane
    std::uint8_t autopilotMode;  // 0 steer to the waypoint, 2 to the air target
    double steerPoint[3];        // metres, the flight model's axis order
    EngineControlState engines[2];  // left, right
};
extern PlayerControlStateRecord PlayerControlState;

// The time-warp request that a key command toggles (1 requested).
extern std::uint8_t TimeWarpRequest;

// Switches the master mode to air-to-air.
void SelectAAMode();
