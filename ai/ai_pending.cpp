#include "ai/ai_pending.h"

#include <cstdarg>

#include "core/fatal.h"
#include "sim/flights.h"
#include "sim/wpalien.h"

namespace {

std::int32_t messageData[MESSAGE_DATA_WORDS];
std::int32_t avData[AV_DATA_WORDS];

void packWords(std::int32_t* block, int size, int count, va_list args) {
    for (int i = 0; i < size; ++i) block[i] = i < count ? va_arg(args, std::int32_t) : 0;
}

}  // namespace

Refueller Refuellers[MAX_REFUELLERS] = {};
std::int16_t RefuellerCount = 0;

namespace {
const bool refuellersReady = [] {
    InitRefuellers();
    return true;
}();
}  // namespace

void InitRefuellers() {
    for (Refueller& refueller : Refuellers) refueller.plane = -1;
    RefuellerCount = 0;
}

void InitPlaneSensors(ObjectId id) {
    Plane* plane = GetPlaneSlot(id);
    if (!plane) return;
    plane->emconLevel = 1;
    plane->radarOn = 0;
    plane->radarTarget = -1;
    plane->radarState[0] = 0;
    plane->radarState[1] = 0;
    plane->radarContact = -1;
}

__attribute__((weak)) void SwitchRadarOn(ObjectId id) {
    if (Plane* plane = GetPlane(id)) plane->radarOn = 1;
}

void RemoveMemberFromContacts(Flight* flight, int position) {
    if (!flight || position < 0 || position > 7) return;
    const unsigned low = (1u << position) - 1;
    for (FlightContact& contact : flight->contacts) {
        const unsigned known = contact.knownBy;
        contact.knownBy = static_cast<std::uint8_t>((known & low) | ((known >> 1) & ~low));
    }
}

std::int32_t* PackMessageData(int count, ...) {
    if (count > MESSAGE_DATA_WORDS) {
        FatalError("%d is too much message data", count);
        return messageData;
    }
    va_list args;
    va_start(args, count);
    packWords(messageData, MESSAGE_DATA_WORDS, count, args);
    va_end(args);
    return messageData;
}

std::int32_t* PackAvMessageData(int count, ...) {
    if (count > AV_DATA_WORDS) {
        FatalError("%d is too much av message data", count);
        return avData;
    }
    va_list args;
    va_start(args, count);
    packWords(avData, AV_DATA_WORDS, count, args);
    va_end(args);
    return avData;
}

__attribute__((weak)) std::uint8_t SendRadioMessage(int, const std::int32_t*, const std::int32_t*) { return 0; }

__attribute__((weak)) void SendPlaneModeOrder(std::int16_t, ObjectId, std::uint8_t) {}

__attribute__((weak)) std::int16_t CountTanker() { return -1; }

__attribute__((weak)) void MakeRefueller(ObjectId plane) {
    for (Refueller& refueller : Refuellers) {
        if (refueller.plane == -1) {
            refueller.plane = plane;
            ++RefuellerCount;
            return;
        }
    }
    FatalError("Too many refuelers");
}

__attribute__((weak)) void RegisterSideAwacs(ObjectId) {}
__attribute__((weak)) void RegisterSideJstars(ObjectId) {}
