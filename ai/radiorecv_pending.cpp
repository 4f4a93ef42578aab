#include "ai/radiorecv_pending.h"

#include "ai/radio.h"
#include "sim/flights.h"

__attribute__((weak)) void RequestRefuel(std::int16_t flightId, ObjectId tanker) {
    const Flight* flight = GetFlightSlot(flightId);
    if (!flight || flight->mode == 0) return;
    SendRadioMessage(20, PackMessageData(4, OBJECT_TANKER, tanker, OBJECT_FLIGHT, flightId),
                     PackAvMessageData(2, flight->callsign, flight->callsignNumber));
}
__attribute__((weak)) void CountAwacsInterception(std::int16_t) {}
__attribute__((weak)) ObjectId FindNearestGBased(double, double, double) { return -1; }
