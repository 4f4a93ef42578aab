// The sequences our data tree's shapes answer, as the game runs them: a
// ground unit's mount traverse, launcher elevation, muzzle flash and rounds;
// the player's aircraft's nozzle, engine sound switch and refuelling
// receptacle; the boom tanker's boom, drogues, contacts and lights.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "core/datapath.h"
#include "core/memory.h"
#include "render/ss.h"
#include "render/ssdraw.h"

namespace {

// Each test gets a fresh shape system. SetUp saves SsCallRedirect and clears it, sets KBT to the
// binary directory, and then calls resetBaseDir, emmInit, ssClose and ssInitialise. TearDown
// unloads every shape that `load` recorded, closes the system, puts the saved redirect back,
// unsets KBT and calls resetBaseDir again.
class DataTreeShapes : public testing::Test {
protected:
    void SetUp() override {
        saved = SsCallRedirect;
        SsCallRedirect = nullptr;
        // KBT is set before resetBaseDir runs. TearDown unsets it before its own resetBaseDir
        // call.
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        // ssClose runs before ssInitialise, so initialisation starts from a closed system.
        ssClose();
        ssInitialise();
    }
    void TearDown() override {
        // Only shapes that loaded are in `loaded`, so every unload gets a valid shape number.
        for (std::int16_t shape : loaded) ssUnload(shape);
        ssClose();
        SsCallRedirect = saved;
        unsetenv("KBT");
        resetBaseDir();
    }
    // A negative ssLoad result is returned as it is, and nothing is recorded for it. On success,
    // the shape is reset and sequence 0 is run, so each test starts from the state that sequence
    // leaves.
    std::int16_t load(const char* name) {
        const std::int16_t shape = ssLoad(name);
        if (shape >= 0) {
            loaded.push_back(shape);
            ssReset(shape);
            ssRunSequence(shape, 0);
        }
        return shape;
    }
    // Reads local n of the shape as a signed 16-bit word.
    static std::int16_t local(std::int16_t shape, int n) { return *ssGetLocalPtr(shape, n); }
    // The pitch, heading and roll offsets part p is drawn with.
    static std::array<std::int16_t, 3> partAngles(std::int16_t shape, int p) {
        std::array<std::int16_t, 3> out{};
        // ssPartAngleTriple takes no shape argument, so the shape is made current first.
        ssMakeCurrent(shape);
        ssPartAngleTriple(p, out.data());
        return out;
    }
    // The SsCallRedirect value found at SetUp, restored in TearDown.
    const SuperShapeCallRedirect* saved = nullptr;
    // Shape numbers that loaded in this test, unloaded in TearDown.
    std::vector<std::int16_t> loaded;
};

TEST_F(DataTreeShapes, AGroundUnitTurnsItsMountAndShowsItsLauncher) {
    const std::int16_t unit = load("sa_6");
    ASSERT_GE(unit, 0);
    // Sequence 3 + k turns the mount k steps of 1/72 turn from the hull.
    for (int k : {0, 1, 36, 71}) {
        ssRunSequence(unit, 3 + k);
        const int heading = partAngles(unit, 2)[1];
        // Both sides are compared as unsigned 16-bit values so that wrap-around matches. For k =
        // 36 the step is 32768, which reads back as -32768 in a signed word. For k = 71 it is 71 *
        // 65536 / 72 = 64625.
        EXPECT_EQ(static_cast<std::uint16_t>(heading), static_cast<std::uint16_t>(k * 65536 / 72)) << "step " << k;
    }
    EXPECT_EQ(local(unit, 10), 0) << "no rails before a launcher sequence";
    struct Raise {
        int sequence;
        std::int16_t pitch;
    };
    // Sequences 75 to 77 each set part 3's pitch and set local 10 to 1.
    for (const Raise r : {Raise{75, -910}, Raise{76, -5461}, Raise{77, -10923}}) {
        ssRunSequence(unit, r.sequence);
        EXPECT_EQ(partAngles(unit, 3)[0], r.pitch) << r.sequence;
        EXPECT_EQ(local(unit, 10), 1);
    }
    // Sequence 78 sets local 8 to 1.
    ssRunSequence(unit, 78);
    EXPECT_EQ(local(unit, 8), 1) << "the muzzle flash waits for the next draw";
    // Sequences 80 to 88 set local 9 to the count 1 to 9. Each one also puts part 3's pitch back
    // to the -910 that sequence 75 set.
    for (int rounds = 1; rounds <= 9; ++rounds) {
        ssRunSequence(unit, 79 + rounds);
        EXPECT_EQ(local(unit, 9), rounds);
        EXPECT_EQ(partAngles(unit, 3)[0], -910) << "loaded rails are back at low";
    }
    // Sequence 79 clears the count in local 9.
    ssRunSequence(unit, 79);
    EXPECT_EQ(local(unit, 9), 0);
    // The hull's damage and smoke locals are where they were.
    EXPECT_EQ(local(unit, 4), 0);
    // Local 7 reads -1 after loading and after every sequence above.
    EXPECT_EQ(local(unit, 7), -1);
}

TEST_F(DataTreeShapes, ThePlayersAircraftSetsItsNozzleEngineSoundAndReceptacle) {
    const std::int16_t q71 = load("q71");
    ASSERT_GE(q71, 0);
    // Sequences 70 to 80 write n - 70 into local 64, giving 0 to 10. Bit 0 of local 67 is clear
    // only after sequence 70.
    for (int n = 70; n <= 80; ++n) {
        ssRunSequence(q71, n);
        EXPECT_EQ(local(q71, 64), n - 70);
        EXPECT_EQ(local(q71, 67) & 1, n == 70 ? 0 : 1) << "the engine sound's switch at nozzle " << n;
    }
    EXPECT_EQ(local(q71, 65), 0);
    // Sequence 164 toggles local 65: the first run sets it to 1, and the second run sets it back
    // to 0.
    ssRunSequence(q71, 164);
    EXPECT_EQ(local(q71, 65), 1) << "the door opens";
    // Sequence 165 sets local 66 to 1, and sequence 166 clears it.
    ssRunSequence(q71, 165);
    EXPECT_EQ(local(q71, 66), 1);
    ssRunSequence(q71, 166);
    EXPECT_EQ(local(q71, 66), 0);
    ssRunSequence(q71, 164);
    EXPECT_EQ(local(q71, 65), 0) << "and closes again";
    std::size_t size = 0;
    // Named blocks are read as little-endian 16-bit words, low byte first.
    const std::uint8_t* info = ssFindNamedBlock("SFXINFO", q71, &size);
    ASSERT_NE(info, nullptr);
    // A 2-byte count followed by 18-byte entries. The first entry's first word is -1.
    ASSERT_GE(size, 2u + 18u) << "the count and one entry";
    EXPECT_EQ(info[0] | info[1] << 8, 1);
    EXPECT_EQ(static_cast<std::int16_t>(info[2] | info[3] << 8), -1) << "an engine entry";
    const std::uint8_t* engines = ssFindNamedBlock("ENGINES", q71, &size);
    ASSERT_NE(engines, nullptr);
    // The first word here is the number of the last entry (1 for two entries). The entries start
    // at bytes 2 and 20, which is 2 + 18, and each begins with its own number.
    ASSERT_GE(size, 2u + 2u * 18u) << "the last entry's number, then two entries";
    EXPECT_EQ(engines[0] | engines[1] << 8, 1);
    EXPECT_EQ(engines[2] | engines[3] << 8, 0) << "the jet from ahead";
    EXPECT_EQ(engines[20] | engines[21] << 8, 1) << "and from behind";
    const std::uint8_t* flags = ssFindNamedBlock("SFXFLAGS", q71, &size);
    ASSERT_NE(flags, nullptr);
    // 67 is the local whose bit 0 was checked against the nozzle sequences above.
    EXPECT_EQ(flags[0] | flags[1] << 8, 67);
    // The engine setting's rate and volume offsets, three words each.
    const std::uint8_t* freqs = ssFindNamedBlock("SFXFREQS", q71);
    const std::uint8_t* vols = ssFindNamedBlock("SFXVOLS", q71);
    ASSERT_NE(freqs, nullptr);
    ASSERT_NE(vols, nullptr);
    // The rates take locals 69 to 71 and the volumes take 72 to 74. The loop below checks that all
    // six are still 0.
    EXPECT_EQ(freqs[0] | freqs[1] << 8, 69);
    EXPECT_EQ(vols[0] | vols[1] << 8, 72);
    for (int n = 69; n <= 74; ++n) EXPECT_EQ(local(q71, n), 0);
}

TEST_F(DataTreeShapes, TheBoomTankerShowsItsContactsAndLights) {
    const std::int16_t tanker = load("kc135");
    ASSERT_GE(tanker, 0);
    struct Case {
        int sequence, local, value;
    };
    // The sequences come in on/off pairs: 86/85 for local 60, 162/163 for 61, 156/157 for 62,
    // 158/159 for 63 and 160/161 for 64. Locals 62 to 64 are all turned on before any of them is
    // turned off.
    for (const Case c : {Case{86, 60, 1}, Case{85, 60, 0}, Case{162, 61, 1}, Case{163, 61, 0}, Case{156, 62, 1},
                         Case{158, 63, 1}, Case{160, 64, 1}, Case{157, 62, 0}, Case{159, 63, 0}, Case{161, 64, 0}}) {
        ssRunSequence(tanker, c.sequence);
        EXPECT_EQ(local(tanker, c.local), c.value) << "sequence " << c.sequence;
    }
    // Local 4 stays -1 after every sequence in the table.
    EXPECT_EQ(local(tanker, 4), -1) << "the smoke values stay off";
    EXPECT_NE(ssFindNamedBlock("SMOKE_INFO", tanker), nullptr);
}

}  // namespace
