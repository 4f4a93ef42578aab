// The calibration layout: a developer screen, drawn over the view with the
// "calibrate" MFD, that fits the zoomed-in MFD (the calibration target) to the
// display. A small panel of switches, frames with mouse handles for the
// target's backdrop rectangle and SCREEN viewport, the keypad moving its zoom
// record, and SAVE MFD writing its SCREEN, BACKDROP and ZOOMSPEC lines to
// "<name>.mfd" in the instrumentation file's syntax. Edits change the loaded
// instrumentation only.
#pragma once

#include <cstdint>
#include <string>

struct MFD;
struct MFDViewport;
struct HotArea;

struct CalibrationStateRecord {
    // The target's zoom record's first four values, copied by each calibration draw.
    std::int32_t X, Y, Z, angle;
    // The panel's switches, 0 or 1.
    std::int32_t backdropOn, backdropAdjust, mfdAdjust, keypadOn;
    // Set to 4 by the keypad after it changed a zoom record; the layout counts it down.
    std::int32_t zoomRestart;
    // The field the last drag changed (the minus and equals keys step it), or null.
    std::int32_t* adjusted;
    // Applies the adjusted viewport again after a key changed it, or null.
    void (*reapply)();
    MFDViewport* adjustedViewport;
    // The panel's anchor in MFD coordinates.
    std::int32_t panelX, panelY;
};
extern CalibrationStateRecord CalibrationState;

// The screen layout of the "calibrate" MFD (a row of the layout table).
void calibrate(MFD* mfd);
// SAVE MFD's hot-area callback: writes the target's layout file.
void SaveMFDLayout(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
// The file name: the MFD's name cut to 8 characters, any character but a
// letter, digit, "_" or "-" as "_" (the file stays in the current
// directory), then ".mfd".
std::string MFDLayoutFileName(const char* name);
// The file's bytes: for each SCREEN up to the first missing one its SCREEN
// line, its BACKDROP line when it has one, and then its ZOOMSPEC line when it
// has one; SCREEN and ZOOMSPEC lines start with a lone LF, every line ends with CR LF.
std::string FormatMFDLayout(const MFD& mfd);

// The keypad while KEYPAD ON: adds delta to value 0-3 (X, Y, Z, angle) of
// the target's zoom record for the zoomed screen, then restarts the zoom (counter 4).
void CalibrationChangeZoom(int value, std::int32_t delta);
// The minus and equals keys: the adjusted value by delta, then re-applied.
void CalibrationStepAdjusted(std::int32_t delta);
