// A pixel buffer as the drawing target of the software set, for tests and
// benchmarks that draw scenes outside the game's screen: the set installed,
// the buffer pushed as the logbase with its projection centre and clip
// window, and everything put back when the scope ends.
#pragma once

#include <cstdint>

#include "hwacl/tables.h"
#include "render/logbase.h"
#include "render/swdraw.h"

class SoftwareScreen {
public:
    SoftwareScreen(std::uint8_t* pixels, int width, int height) {
        InstallSoftwareSet(software_, frames_, nullptr);
        savedTable_ = CurrentDrawTable;
        savedFrames_ = CurrentFrameTable;
        CurrentDrawTable = &software_;
        CurrentFrameTable = &frames_;
        PushLogbase();
        SetLogbase(pixels, width, height);
    }
    ~SoftwareScreen() {
        PopLogbase();
        CurrentDrawTable = savedTable_;
        CurrentFrameTable = savedFrames_;
    }
    SoftwareScreen(const SoftwareScreen&) = delete;
    SoftwareScreen& operator=(const SoftwareScreen&) = delete;

private:
    DrawTable software_{};
    FrameTable frames_{};
    DrawTable* savedTable_ = nullptr;
    FrameTable* savedFrames_ = nullptr;
};
