// Test support for the instrument manager: a scratch base directory with a
// "huddle" folder that tiny instrumentation files and HUD scripts are written
// into, the current directory moved there (so "hudtest\" files are found
// too), the name tables registered, and everything freed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cockpit/hud.h"
#include "cockpit/hudvars.h"
#include "cockpit/instman.h"
#include "cockpit/layouts.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "render/font.h"
#include "render/line2d.h"
#include "render/screenpoly.h"
#include "render/shapeint.h"
#include "render/tmd.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

class InstrumentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testWorkDir("instman");
        std::filesystem::remove_all(dir_ / "huddle");
        std::filesystem::remove_all(dir_ / "hudtest");
        std::filesystem::create_directories(dir_ / "huddle");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        useBase(dir_.string());
        emmInit();
        ResetFontTextState();
        ResetInstrumentManager();
        RegisterInstrumentTables(HudVariableTable, HudDisplayTable, ScreenLayoutTable, commands_);
        writeHuddle("hud1.hud", "BUFFER 100\nHUD\nEND\n");
        writeFont("small", 8);
        writeFont("big", 12);
    }
    void TearDown() override {
        ResetInstrumentManager();
        std::filesystem::current_path(previous_);
        unsetenv("KBT");
        resetBaseDir();
    }

    static void useBase(const std::string& base) {
        setenv("KBT", base.c_str(), 1);
        resetBaseDir();
    }
    void writeHuddle(const std::string& file, const std::string& text) {
        std::ofstream(dir_ / "huddle" / file, std::ios::binary) << text;
    }
    // A font file "fonts/<name>/<size>.fnt" under the base directory: the
    // 2066-byte header of a bit-mask font of that height without glyphs.
    void writeFont(const std::string& name, int size) {
        std::filesystem::create_directories(dir_ / "fonts" / name);
        std::string bytes(2066, '\0');
        bytes[8] = static_cast<char>(size);
        bytes[16] = 2;
        std::ofstream(dir_ / "fonts" / name / (std::to_string(size) + ".fnt"), std::ios::binary) << bytes;
    }
    // Writes "<name>.ins" into the huddle folder and opens it.
    Instrumentation* load(const std::string& text, const char* name = "t") {
        writeHuddle(std::string(name) + ".ins", text);
        return OpenInstrumentation(name);
    }
    // The fatal text that loading the file raises ("" when none).
    std::string loadFatal(const std::string& text) {
        ThrowingFatalScope scope;
        try {
            load(text);
        } catch (const FatalErrorRaised& raised) {
            return raised.what();
        }
        return "";
    }
    static MFD* mfdNamed(Instrumentation* inst, const char* name) {
        for (MFD* mfd = inst != nullptr ? inst->mfds : nullptr; mfd != nullptr; mfd = mfd->next)
            if (std::string(mfd->name) == name) return mfd;
        return nullptr;
    }

    std::filesystem::path dir_;
    std::filesystem::path previous_;
    DisplayCommandRow commands_[1] = {{nullptr, nullptr}};
};
