// The radio messages' display formats (one per message kind, the codes "%A"
// to "%W" taking the message's parameter words in order) and the airbase and
// tower names the letters K and V give.
#pragma once

constexpr int RADIO_MESSAGE_KINDS = 270;
constexpr int RADIO_AIRBASE_NAMES = 102;

extern const char* const RadioMessageFormats[RADIO_MESSAGE_KINDS];
extern const char* const RadioAirbaseNames[RADIO_AIRBASE_NAMES];
