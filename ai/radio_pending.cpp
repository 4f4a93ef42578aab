#include "ai/radio_pending.h"

__attribute__((weak)) void WarnRadarLock(ObjectId, ObjectId) {}
__attribute__((weak)) void ClearRadarLock(ObjectId, ObjectId) {}
__attribute__((weak)) void WarnGroundThreat(ObjectId, ObjectId) {}
__attribute__((weak)) void ConnectReceiver(ObjectId) {}
__attribute__((weak)) void DisconnectReceiver(ObjectId, ObjectId) {}
