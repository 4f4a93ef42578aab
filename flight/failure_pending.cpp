#include "flight/failure_pending.h"

ScheduledFailure ScheduledFailures[MAX_SCHEDULED_FAILURES];
int ScheduledFailureCount = 0;

int ScheduleFailure(int system, int value, int seconds) {
    if (ScheduledFailureCount >= MAX_SCHEDULED_FAILURES) return 0;
    ScheduledFailure& entry = ScheduledFailures[ScheduledFailureCount++];
    entry.system = static_cast<std::uint8_t>(system);
    entry.value = value;
    // Seconds become ticks at 50 per second, so 3 s gives 150.
    entry.countdown = seconds * 50;
    return 1;
}

void ClearScheduledFailures() { ScheduledFailureCount = 0; }
