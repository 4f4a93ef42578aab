#include "net/netplayer_pending.h"

__attribute__((weak)) bool GetPlaneNetPlayer(ObjectId, const char**, int*) { return false; }
