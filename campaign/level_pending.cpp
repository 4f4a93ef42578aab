/*
 * Each call has a weak, empty definition, so a strong one linked in replaces it without a
 * duplicate-symbol clash. Until that happens, callers get no effect from the call.
 */
#include "campaign/level_pending.h"

__attribute__((weak)) void LoadNodeMap() {}
__attribute__((weak)) void LoadGroundWar() {}
__attribute__((weak)) void ReadWarSave() {}
__attribute__((weak)) void OpenWarRoom() {}
__attribute__((weak)) void RefreshWarRoomButtons() {}
__attribute__((weak)) void LogFlightTime(int) {}
__attribute__((weak)) void AgeWarMapIntel() {}
__attribute__((weak)) void BattleStep() {}
__attribute__((weak)) void SetMissionFileNames(const char*) {}
