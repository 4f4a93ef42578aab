// Head-tracker probe at start-up: the head-mounted display that "GAME.CFG"'s
// VRHELMET names is checked once; one that cannot be used ends the start-up
// with its message.
#pragma once

#include <cstdint>

// Tracker type (0 none, 1 VFX1, 2 i-glasses, 3 Cybermax) and the com port
// (1-4) of types 2 and 3, from VRHELMET.
extern std::uint16_t HeadTrackerType;
extern std::uint16_t HeadTrackerPort;

// The registers of a real-mode interrupt call: AX carries the function in its
// high byte (AH) and the sub-function in its low byte (AL).
struct InterruptRegisters {
    std::uint16_t ax, bx, cx, dx;
};
// The service the VFX1 probe calls with interrupt 0x33 (the mouse driver's):
// CallInterruptStub by default, which answers nothing; tests plug in a fake
// driver.
using InterruptService = int (*)(int interrupt, void* registers);
extern InterruptService TrackerInterruptService;
// The VFX1 driver's function number (0x60-0x70) the probe found; 0 none.
extern std::uint16_t VfxDriverFunction;

// Probes the tracker type that the options name and returns the type. VFX1:
// the driver must answer one of the functions 0x60-0x70 (AH = function, AL =
// 0x7F) with AH = 0x7F and AL = the function, else the start-up ends with
// "Cannot find VFX1 headset! - rerun config\n". i-glasses and Cybermax cannot
// be driven here: their messages end the start-up. Any other type: nothing.
int InitHeadTracker();
