// PENDING: the campaign services that the game main, the mission loaders and
// the main loop call, under their owners' names, until the campaign issues
// build them: the node map, the ground war, the war save's reader, the war
// room, the flight-time log, the war map's intelligence ageing, the battle
// step and the mission file names. Each does nothing.
#pragma once

void LoadNodeMap();
void LoadGroundWar();
void ReadWarSave();
void OpenWarRoom();
// Refreshes the war room's buttons.
void RefreshWarRoomButtons();
void LogFlightTime(int flag);
void AgeWarMapIntel();
void BattleStep();
void SetMissionFileNames(const char* targetFile);
