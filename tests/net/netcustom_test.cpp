// The custom combat message: the record goes out as its 465 bytes after the
// type, and a client drops a record that fails the checks, or one whose
// allocation order gives this machine no plane, before anything acts on it.
#include "net/netcustom.h"

#include <gtest/gtest.h>

#include <cstring>

#include "missions/custom.h"
#include "net/input_pending.h"
#include "net/netmsg.h"
#include "net/netrecv.h"

namespace {

struct CustomMessage : ::testing::Test {
    void SetUp() override {
        CustomScreenChoices = CustomChoices{CUSTOM_AIRCRAFT, 2, 0, 0, CUSTOM_GUNS, {CUSTOM_PLAYER_TYPE, 0, 32}};
        ResetCustomEntries();
        AddCustomEntry(CUSTOM_AIRCRAFT, CUSTOM_PLAYER_TYPE, CUSTOM_ALLIED);
        AddCustomEntry(CUSTOM_AIRCRAFT, 10, CUSTOM_ENEMY);
        message[0] = NET_CUSTOM_COMBAT_TYPE;
        std::uint8_t record[CUSTOM_DETAILS_BYTES];
        EncodeCustomCombatDetails(CustomDetails, record);
        std::memcpy(message + 1, record, sizeof record);
        CustomRecordsDropped = 0;
        CustomCombatActive = 0;
        savedHost = NetIsHost;
        savedId = LocalCommsId;
    }
    void TearDown() override {
        NetIsHost = savedHost;
        LocalCommsId = savedId;
        for (std::int32_t& id : CustomPlaneAllocationOrder) id = 0;
    }
    void receive(std::size_t size = sizeof message) { ReceiveNetCustomCombatDetails(ByteReader(message, size), 1); }
    std::uint8_t message[1 + CUSTOM_DETAILS_BYTES] = {};
    std::uint8_t savedHost = 0;
    std::int32_t savedId = 0;
};

}  // namespace

TEST_F(CustomMessage, TheCatalogueGivesTheTypeItsLengthAndReceiver) {
    EXPECT_EQ(NetMessageCatalogue[NET_CUSTOM_COMBAT_TYPE].length, 1 + CUSTOM_DETAILS_BYTES);
    EXPECT_EQ(NetMessageCatalogue[NET_CUSTOM_COMBAT_TYPE].receiver, ReceiveNetCustomCombatDetails);
}

TEST_F(CustomMessage, BadRecordsAreDroppedBeforeTheFightIsSetUp) {
    NetIsHost = 0;
    LocalCommsId = 77;
    const std::int32_t order[CUSTOM_ALLOCATION_SLOTS] = {12, 77, 0, 0, 0, 0, 0, 0};
    SetPlaneAllocationOrder(order);

    message[1] = 9;  // location
    receive();
    EXPECT_EQ(CustomRecordsDropped, 1);
    message[1] = CUSTOM_DESERT;
    receive(sizeof message - 1);  // short
    EXPECT_EQ(CustomRecordsDropped, 2);
    message[1 + 3 + 45 + 0] = 1;  // the second entry points at itself
    receive();
    EXPECT_EQ(CustomRecordsDropped, 3);
    message[1 + 3 + 45 + 0] = 0xFF;

    // A well-formed record, but this machine is not in the host's order.
    LocalCommsId = 78;
    receive();
    EXPECT_EQ(CustomRecordsDropped, 4);
    EXPECT_EQ(CustomCombatActive, 0);
}
