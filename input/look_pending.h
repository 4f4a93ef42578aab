// PENDING: the look keys and the second look device (head tracker) are not
// built. LookControls is the look-bit byte of the current camera that the
// key handling writes each frame (0x01/0x02 heading, 0x04/0x08 pitch,
// 0x10/0x20 orbit distance closer/further); nothing writes it yet. No look
// device is present.
#pragma once

#include <cstdint>

extern std::uint8_t LookControls;
// 1 when the second look device is present.
int LookDevicePresent();
// Its x and y (16-bit angles), polled.
void PollLookDevice(std::uint16_t& x, std::uint16_t& y);
