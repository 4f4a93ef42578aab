// Radio messages: every order, clearance, report and call between the world's
// participants goes through SendRadioMessage, which drops repeats (the radio
// history), checks sender and receiver, forwards the message to the machines
// of a network game, and either calls the receiver class's handler at once or
// puts the message on the cockpit message queue when the player is involved,
// whose playback calls the same handler. ReceiveRadioMessage delivers the
// messages other machines sent (from the network's type-12 receiver).
#pragma once

#include <cstdint>

#include "sim/objects.h"

// Kinds 0-269 are radio traffic that can be spoken and shown; 270-294 are
// internal orders that ride the same path and are never spoken.
constexpr int RADIO_ORDER_KINDS = 270;
constexpr int RADIO_KINDS = 295;
constexpr int MESSAGE_DATA_WORDS = 9;
constexpr int AV_DATA_WORDS = 12;
// Receiver classes with a table entry (PLANE .. GROUP).
constexpr int RADIO_RECEIVER_CLASSES = 18;

// A receiver-class handler: (kind, message-data block) -> 1, or 0 when its
// receiver no longer exists. It may read the block until it packs a message
// of its own.
using RadioHandler = int (*)(int kind, const std::int32_t* messageData);
// Indexed by receiver class; null for STATIC, LANTIRN and JDAM.
extern const RadioHandler RadioHandlers[RADIO_RECEIVER_CLASSES];

// Copies count 32-bit words into the one shared message-data block (sender
// class, sender id, receiver class, receiver id, parameters 1-5), zeroes the
// rest and returns it; a count above 9 or below 0 is fatal "%d is too much
// message data". Every packing overwrites the previous message.
std::int32_t* PackMessageData(int count, ...);
// The same for the av block of 12 words (the spoken and shown words): "%d is
// too much av message data".
std::int32_t* PackAvMessageData(int count, ...);

// Posts a radio message: 0 dropped (a repeat, a bad sender, no receiver, or
// refused by a full cockpit queue or history list), 1 delivered, forwarded or
// queued. Local senders must exist: a sender without a history chain, a
// missing ground unit or airbase, an ALIEN sender and an invalid receiver
// class are fatal.
std::uint8_t SendRadioMessage(int kind, const std::int32_t* messageData, const std::int32_t* avData);
// The delivery half for a message another machine sent: no repeat test, no
// owner test, nothing forwarded. Never fatal: a message that names an invalid
// class, kind, ALIEN sender, an airbase sender or a receiver outside its
// store is dropped (0).
std::uint8_t ReceiveRadioMessage(int kind, const std::int32_t* messageData, const std::int32_t* avData);

// Where SendRadioMessage posts. PostRadioMessage by default; a program that
// stands in for the whole radio traffic (a test of the callers) installs its
// own recorder here.
using RadioSendFn = std::uint8_t (*)(int kind, const std::int32_t* messageData, const std::int32_t* avData);
extern RadioSendFn RadioSend;
std::uint8_t PostRadioMessage(int kind, const std::int32_t* messageData, const std::int32_t* avData);
