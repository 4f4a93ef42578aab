#include "net/netplane_pending.h"

NetPlayerView* GetNetPlayer(int) { return nullptr; }
void SendNetPlaneStatus(ObjectId) {}
void SendRequestNetFlight(std::int16_t) {}
