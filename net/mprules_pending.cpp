#include "net/mprules_pending.h"

TeamRules TeamRulesTable[NET_TEAMS] = {};
MultiplayerRules MpRules = {};
