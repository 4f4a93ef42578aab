// PENDING: stand-in for the scheduled failures of the player's aircraft
// systems. The queue holds the entries (at most 20, countdown = seconds x 50);
// nothing counts them down or applies them until the systems model comes.
#pragma once

#include <cstdint>

constexpr int MAX_SCHEDULED_FAILURES = 20;
struct ScheduledFailure {
    std::uint8_t system;     // 0-31
    std::int32_t value;      // damage
    std::int32_t countdown;  // ticks
};
extern ScheduledFailure ScheduledFailures[MAX_SCHEDULED_FAILURES];
extern int ScheduledFailureCount;

// Appends an entry; 0 when 20 are queued, else 1.
int ScheduleFailure(int system, int value, int seconds);
void ClearScheduledFailures();
