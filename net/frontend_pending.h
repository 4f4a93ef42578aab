// PENDING: the multiplayer screens of the front end's build, until the multiplayer issues build them: nothing is built; the lobby and the service providers list open nothing.
#pragma once

#include <cstdint>

struct GuiWindow;
void BuildCommsMessage();
void BuildMultiDebrief();
void BuildMultiplayerScreens();
void ReadMultiplayDescription();
void BuildCreateGame();
void OpenLobby();
void ListServiceProviders();
