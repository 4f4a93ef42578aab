// Joystick calibrations: per device name, each of the four axes (X, Y, Z, Rz)
// may carry the raw readings of its two extremes and its centre, taken by the
// calibration panel (platform/calibpanel.h). A calibrated axis reports 0 at
// its minimum, 32767 at its centre and 65535 at its maximum, each half of the
// travel scaled on its own; an axis without a calibration reports its raw
// 0-65535 reading. The calibrations live in the text file "joycal.txt" of the
// state directory, one axis a line:
//   <device name>=<axis> <minimum> <centre> <maximum>
// axis "X", "Y", "Z" or "RZ"; values 0-65535 with minimum < centre < maximum.
// The name runs to the last "=" of the line; ";" at the start makes a comment.
// The file is untrusted: a bad line is skipped, and an axis whose values are
// out of order keeps the default (no calibration). Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/joystick.h"

namespace plat {

struct AxisCalibration {
    bool set = false;
    std::int32_t minimum = 0, centre = 32767, maximum = 65535;
};
struct JoyCalibration {
    AxisCalibration axes[4];
};

constexpr const char* JOY_CALIBRATION_FILE = "joycal.txt";
// Devices the table holds at most; further names in a file are skipped.
constexpr int JOY_CALIBRATION_DEVICES = 32;

// True when the values make a usable calibration: all within 0-65535 and
// minimum < centre < maximum.
bool validAxisCalibration(std::int32_t minimum, std::int32_t centre, std::int32_t maximum);
// The calibrated reading (0-65535) of a raw one; raw itself for an unset axis.
std::int32_t calibrateAxis(const AxisCalibration& axis, std::int32_t raw);

// The table. Setting a name replaces its calibration (a calibration with no
// axis set removes the name); false when the name is empty, too long, holds
// a line break, or the table is full.
bool setJoyCalibration(const char* name, const JoyCalibration& calibration);
// False (out untouched) when the name has no calibration.
bool findJoyCalibration(const char* name, JoyCalibration* out);
// Empties the table and forgets that the file was read (tests).
void forgetJoyCalibrations();

// Reads calibration lines into the table (replacing the axes they name);
// returns the number of axes taken.
int readJoyCalibrations(const char* text, std::size_t size);
// The table as the file's text.
std::string writeJoyCalibrations();
// Reads the file of the state directory into the table once (later calls
// return at once); a missing file leaves the table empty.
void loadJoyCalibrationFile();
// Writes the table to the file by replacing it whole; false on failure.
bool saveJoyCalibrationFile();

// The device handle's calibration follows its name: joyOpen notes it,
// joyClose forgets it, joyPoll applies it to every state read.
void noteCalibratedDevice(int device, int index);
void forgetCalibratedDevice(int device);
void applyDeviceCalibration(int device, JoyState* state);
// True when the open device has at least one calibrated axis.
bool deviceCalibrated(int device);

}  // namespace plat
