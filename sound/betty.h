// The cockpit warning voice: the "betty" set holds one phrase per warning.
// Systems ask for warning n with a priority; the voice queues it, says the
// most urgent when its channel is free, and does not take the same warning
// again until its time-out from "bbtimout.cfg" has run out. Game thread.
#pragma once

#include <cstdint>

#include "sound/smp.h"

struct PriorityQueue;

constexpr int BETTY_WARNINGS = 68;
constexpr int BETTY_QUEUE_NODES = 30;

extern SamplePlayer bettyPlayer;
extern std::uint8_t voiceOn;      // the BETTY option as applied (only while sound is enabled)
extern std::uint8_t voiceLoaded;  // the player is open
extern std::uint8_t vocalWarnings;       // the cockpit's vocal-warnings switch (also gates the beeps)
extern std::uint8_t vocalWarningsSaved;  // the main loop's copy across a flight
extern std::int32_t voiceChannel;
extern std::int32_t warningTimeout[BETTY_WARNINGS];  // seconds
extern std::int32_t warningTimer[BETTY_WARNINGS];    // 1/50 s ticks left
extern std::uint8_t warningSaid[9];                  // bit per warning while queued
extern PriorityQueue* bettyQueue;

void InitBetty();
void SayBettyWarning(int n, int priority);
void UpdateBetty();
void ResetBettyWarnings();
void PlayBettySample(int n);
// The voice player's volume 0-127 (SPEECH passes its value, BETTY 70 per cent of its own).
void SetBettyVolume(int value);
// The BETTY and SPEECH option setters: voiceOn := on while sound is enabled, else 0.
void EnableBetty(int on);
int GetBettyVolume();
SamplePlayer* GetBettyPlayer();
// Fatal "VevezarIzuza can't say %d" unless n names a phrase and a timer.
void bettyCheckWarning(int n);
// The player has an aircraft.
bool bettyPlayerFlying();
inline bool bettySaid(int n) { return warningSaid[n >> 3] & (1u << (n & 7)); }
inline void bettySetSaid(int n) { warningSaid[n >> 3] |= static_cast<std::uint8_t>(1u << (n & 7)); }
inline void bettyClearSaid(int n) { warningSaid[n >> 3] &= static_cast<std::uint8_t>(~(1u << (n & 7))); }
// Reads "bbtimout.cfg" into warningTimeout.
void readBettyTimeouts();
// Back to before the first InitBetty (tests).
void resetBettyForTests();
