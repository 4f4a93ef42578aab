/*
 * Weak empty definitions of the tank drops and jettisons; any strong definition linked in takes
 * precedence.
 */
#include "sim/release_pending.h"

__attribute__((weak)) void DropFuelTanks(ObjectId) {}
__attribute__((weak)) void DropCentreTank(ObjectId) {}
__attribute__((weak)) void JettisonStores(ObjectId) {}
__attribute__((weak)) void JettisonAllStores(ObjectId) {}
