// Shared set-up of the sound tests: a scratch data tree with "\samples\",
// WAV images built in memory, the manual audio device and a test clock.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "core/gametime.h"
#include "platform/audio.h"
#include "sound/smp.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

// The low 16 bits of v are appended low byte first, because RIFF fields are little-endian.
inline void putLe16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void putLe32(std::string& s, std::uint32_t v) {
    putLe16(s, v & 0xFFFF);
    // The low half goes first, then the high half; for example, 22050 (0x5622) appends the bytes
    // 22 56 00 00.
    putLe16(s, v >> 16);
}

// A PCM WAV image; an odd-length LIST chunk before "fmt " when asked.
inline std::string makeWav(const std::vector<std::int16_t>& frames, int channels = 1, std::uint32_t rate = 22050,
                           int bits = 16, bool listFirst = false) {
    std::string data;
    for (std::int16_t v : frames) {
        // 8-bit WAV samples are unsigned: the top byte plus 128, so 1000 gives 3 + 128 = 131.
        if (bits == 8)
            data += static_cast<char>((v >> 8) + 128);
        else
            putLe16(data, static_cast<std::uint16_t>(v));
    }
    std::string body = "WAVE";
    if (listFirst) {
        body += "LIST";
        // The LIST chunk holds 3 bytes with no pad byte, so the "fmt " header starts at an odd
        // offset.
        putLe32(body, 3);
        body += "abc";
    }
    body += "fmt ";
    putLe32(body, 16);
    putLe16(body, 1);
    putLe16(body, static_cast<std::uint32_t>(channels));
    putLe32(body, rate);
    // Byte rate and block align follow from the format; for example, 22050 · 1 · 16 / 8 = 44100
    // bytes per second with a block of 2.
    putLe32(body, rate * channels * bits / 8);
    putLe16(body, static_cast<std::uint32_t>(channels * bits / 8));
    putLe16(body, static_cast<std::uint32_t>(bits));
    body += "data";
    putLe32(body, static_cast<std::uint32_t>(data.size()));
    body += data;
    std::string out = "RIFF";
    // The RIFF length covers the body only, not its own 8-byte header.
    putLe32(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

// A constant tone level, or a sine of the given period in frames.
inline std::vector<std::int16_t> constant(int frames, std::int16_t level) {
    return std::vector<std::int16_t>(static_cast<std::size_t>(frames), level);
}
inline std::vector<std::int16_t> sine(int frames, double period, double amplitude = 16000) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * i / period)));
    return out;
}

// The fatal text the call raised, or "(none)".
template <typename F>
std::string fatalMessageOf(F&& call) {
    try {
        call();
    } catch (const FatalErrorRaised& e) {
        return e.what();
    }
    return "(none)";
}

inline std::uint32_t testNow = 1000;
// This is installed as MsClock in SetUp, so time moves only when a test changes testNow.
inline std::uint32_t testClock() { return testNow; }

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first so banks and players from an earlier test are gone before this
        // test's settings apply.
        smpResetForTests();
        plat::audioFakeNoDevice(false);
        smpDevice = plat::AudioDevice::Manual;
        alerts = 0;
        // The hook is a capture-free lambda, so the count it bumps has to be static.
        smpAlert = [](const char*) { ++alerts; };
        previousClock = MsClock;
        MsClock = testClock;
        testNow = 1000;
        // Each test gets a folder named after it, emptied first, so files from an earlier run of
        // the same test are never read.
        dir = testWorkDir("sound") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "samples");
        setenv("KBT", dir.c_str(), 1);
        // The base path is read again after KBT changes, so opens resolve under the scratch
        // folder.
        resetBaseDir();
        // Every open reads banks.cfg; each test starts from 8 banks unless it rewrites the file.
        write("samples/banks.cfg", "MaxBanks 8\n");
    }
    void TearDown() override {
        // Players and banks are shut down before the clock and the base path are put back.
        smpResetForTests();
        MsClock = previousClock;
        unsetenv("KBT");
        resetBaseDir();
    }
    void write(const std::string& relative, const std::string& bytes) {
        std::filesystem::path path = dir / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A set: its cfg with channels, its bank text, and WAVs by name.
    void writeSet(const std::string& set, int channels, const std::string& bank) {
        write("samples/" + set + "/" + set + ".cfg", "MaxChannels " + std::to_string(channels) + "\n");
        write("samples/" + set + "/" + set + ".bnk", bank);
    }
    void writeWav(const std::string& set, const std::string& name, const std::string& wav) {
        write("samples/" + set + "/" + name + ".wav", wav);
    }
    std::vector<std::int16_t> render(int frames) {
        // There are two interleaved samples per frame, left then right, so out[2] is the left
        // sample of frame 1.
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
        plat::audioRender(out.data(), frames);
        return out;
    }

    // This is held for the whole test; the fatal checks made through fatalMessageOf depend on it.
    ThrowingFatalScope fatal;
    std::filesystem::path dir;
    ClockHookFn previousClock = nullptr;
    static inline int alerts = 0;
};
