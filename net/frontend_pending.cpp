/*
 * Every multiplayer screen builder, the lobby and the provider list return without doing anything.
 */
#include "net/frontend_pending.h"

void BuildCommsMessage() {}
void BuildMultiDebrief() {}
void BuildMultiplayerScreens() {}
void ReadMultiplayDescription() {}
void BuildCreateGame() {}
void OpenLobby() {}
void ListServiceProviders() {}
