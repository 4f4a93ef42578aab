// World sound effects: emitters created from requests, point sounds and
// supershape sound blocks, ranked and given the "sfx" channels each frame,
// read back from the manual mixer.
#include "sound/effects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "avionics/views.h"
#include "cockpit/pq.h"
#include "core/clump.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "render/palette.h"
#include "render/ss.h"
#include "render/ssasm.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "sound/beeps.h"
#include "sound/cdaudio.h"
#include "tests/sound/sound_fixture.h"

namespace {

// The emit helper multiplies coarse coordinates by this, while CameraEye takes 256 per coarse unit
// (100 * 256 puts the camera 100 units away in the loudness test), so emitter and camera positions
// differ by a shift of 8 bits, the same shift the explosion test's engine lambda applies.
constexpr std::int32_t kUnit = 65536;  // one coarse (8-foot) unit in emitter units

// Each test loads an "sfx" bank through the SoundTest file helpers, creates emitters, runs
// UpdateSoundEmitters to rank them and hand out channels, then reads back emitter records, channel
// records or mixed frames. As the tests show, list 0 holds free records, list 2 emitters waiting
// to be served and list 3 emitters that sound.
class EffectsTest : public SoundTest {
protected:
    // Base SetUp runs before the effects reset; the switches, camera record and eye are then put
    // in a known state so nothing from an earlier test carries over, with world sounds enabled and
    // the game unpaused (PlaySoundAtPoint creates nothing while Paused is set).
    void SetUp() override {
        SoundTest::SetUp();
        resetEffectsForTests();
        ResetQueues();
        EffectsOn = 1;
        Paused = 0;
        ViewSuspended = 0;
        AwacsMapShown = 0;
        CurrentCamera = 0;
        CurrentCameraRecord() = CameraRecord{};
        CameraEye = {0, 0, 0};
        BuildSineTables();
    }
    // Effects state is reset only after the base TearDown has closed the players, and EffectsOn is
    // left at 0, so a later test that sets nothing starts with SOUNDFX off.
    void TearDown() override {
        SoundTest::TearDown();  // closes the players (the effects player's channels with them)
        resetEffectsForTests();
        EffectsOn = 0;
    }
    // "sfx" with the channel count and bank text; every WAV a constant level.
    void loadSfx(int channels, const std::string& bank, const std::vector<std::pair<std::string, int>>& wavs,
                 int frames = 2000) {
        // The bank and WAVs must be on disk before LoadSoundEffects reads them, and InitEmitters
        // runs only after a successful load; a failed ASSERT returns from this helper only, so the
        // calling test goes on unless it checks for fatal failures.
        writeSet("sfx", channels, bank);
        for (const auto& [name, level] : wavs)
            writeWav("sfx", name, makeWav(constant(frames, static_cast<std::int16_t>(level))));
        LoadSoundEffects();
        ASSERT_EQ(effectsLoaded, 1);
        InitEmitters();
        ASSERT_EQ(emittersReady, 1);
    }
    // Two samples: 0 loops (level 1000), 1 once (level 2000); `instances` each.
    void loadPair(int channels, int instances = 4, int priority0 = 1, int priority1 = 1) {
        const std::string i = std::to_string(instances);
        loadSfx(channels,
                "SampleType 1\nMaxSamples 2\nSample hum " + std::to_string(1) + " " + std::to_string(priority0) +
                    " 0 0 0 1 " + i + "\nSample bang 1 " + std::to_string(priority1) + " 0 0 0 0 " + i + "\n",
                {{"hum", 1000}, {"bang", 2000}});
    }
    // Worked example: entryOf(0, 10, 100) at distance 100 gives volume -100 - 10 * 100 = -1100, as
    // the loudness test checks, so rollOff is attenuation per coarse unit and baseAttenuation the
    // attenuation at the listener, both in the mixer's hundredths of a decibel.
    static EffectEntry entryOf(int sound, int rollOff, int base, int range = 4000) {
        EffectEntry e;
        e.soundNumber = static_cast<std::int16_t>(sound);
        e.rollOff = static_cast<std::int16_t>(rollOff);
        e.baseAttenuation = static_cast<std::int16_t>(base);
        e.range = static_cast<std::int16_t>(range);
        return e;
    }
    // An emitter of the entry at (x, y, z) coarse units from the origin.
    static std::int16_t emit(const EffectEntry& entry, std::int32_t x, std::int32_t y = 0, std::int32_t z = 0) {
        // Offsets beyond 32767 coarse units would overflow this 32-bit product, so callers keep to
        // small offsets.
        const std::int32_t origin[3] = {x * kUnit, y * kUnit, z * kUnit};
        EffectRequest r;
        r.flags = SFX_REQ_ORIGIN;
        r.origin = origin;
        r.entry = &entry;
        // CreateEmitter returns 0 when the request is dropped: when no free record is left, or
        // when the effects player is inactive.
        return CreateEmitter(r);
    }
    // The low six bits of a handle index the record; the upper bits differ each time a record is
    // reused, so an old handle no longer matches. Record 0 is never in the free list, so indices
    // run from 1 to 63.
    static SoundEmitter& emitter(std::int16_t handle) { return SoundEmitters[static_cast<std::uint16_t>(handle) & 63]; }
    // An emitter's channel is its channelHandle modulo the player's channel count; channel 0 is
    // never handed out, so 0 here also means no channel.
    static int channelOf(std::int16_t handle) {
        const SoundEmitter& e = emitter(handle);
        return e.channelHandle ? static_cast<int>(e.channelHandle % static_cast<std::uint32_t>(effectsPlayer.channelCount)) : 0;
    }
    // Walks a list from its head in EmitterLists through each record's next field; index 0 ends
    // the chain.
    static int listLength(int list) {
        int n = 0;
        for (int e = EmitterLists[list]; e; e = SoundEmitters[e].next) ++n;
        return n;
    }
    // Left and right of one mixed frame.
    std::pair<int, int> frame() {
        const std::vector<std::int16_t> out = render(1);
        return {out[0], out[1]};
    }
};

TEST_F(EffectsTest, EmittersStartFreeInOrderAndHandlesGoStale) {
    loadPair(8);
    // After InitEmitters the free list starts at record 1 and chains all 63 usable records.
    EXPECT_EQ(EmitterLists[0], 1);
    EXPECT_EQ(listLength(0), 63);
    const std::int16_t h = emit(entryOf(0, 0, 0), 0);
    EXPECT_EQ(static_cast<std::uint16_t>(h) & 63, 1);
    // A new emitter waits in list 2 until an update serves it.
    EXPECT_EQ(emitter(h).list, 2);
    // An empty request is used throughout as a keep-alive: it names no new setting, and the
    // one-shot test shows that a looping emitter needs such a refresh before every update.
    EffectRequest refresh;
    EXPECT_EQ(UpdateEmitter(h, refresh), h);
    ReleaseEmitter(h, 1);
    EXPECT_EQ(emitter(h).list, 0);
    EXPECT_EQ(UpdateEmitter(h, refresh), 0) << "a released emitter no longer answers to its old handle";
    const std::int16_t again = emit(entryOf(0, 0, 0), 0);
    EXPECT_NE(again, h) << "a new emitter on the same record gets a new handle";
    // All 63 taken: the 64th request is dropped.
    for (int n = 0; n < 62; ++n) ASSERT_NE(emit(entryOf(0, 0, 0), 0), 0);
    EXPECT_EQ(emit(entryOf(0, 0, 0), 0), 0);
}

TEST_F(EffectsTest, LoudnessFallsWithDistanceAndIsHeard) {
    loadPair(8);
    // At distance 0 the volume is the base alone, -100, which the mixer turns into about 891 of
    // the 1000 level (10^(-100/2000)), above the 800 checked.
    const std::int16_t near = emit(entryOf(0, 10, 100), 0);
    UpdateSoundEmitters();
    const int ch = channelOf(near);
    ASSERT_GT(ch, 0);
    EXPECT_EQ(emitter(near).list, 3);
    EXPECT_EQ(emitter(near).volume, -100);
    EXPECT_EQ(EffectChannels[ch].state, 2);
    EXPECT_EQ(EffectChannels[ch].soundNumber, 0);
    const auto [left, right] = frame();
    EXPECT_GT(left, 800);
    EXPECT_EQ(left, right) << "a sound at the listener is centred";

    // 100 units away at 10 per unit: -1100 more, a quieter mix.
    CameraEye = {100 * 256, 0, 0};
    EffectRequest keep;
    // Without this refresh the looping emitter would be released at the next update instead of
    // being ranked again.
    UpdateEmitter(near, keep);
    UpdateSoundEmitters();
    EXPECT_EQ(emitter(near).volume, -1100);
    EXPECT_EQ(emitter(near).distance, 100);
    // Each frame() call renders one more frame; the sum of two such frames is compared with the
    // earlier left plus right.
    EXPECT_LT(frame().first + frame().second, left + right);
}

TEST_F(EffectsTest, TheQuietestLimitReleasesAtExactlySixThousand) {
    loadPair(8);
    // These give volumes of -6000 and -5999: the first reaches the quietest limit and is released
    // at the update, while the second sounds with its volume unchanged.
    const std::int16_t edge = emit(entryOf(0, 0, 6000), 0);
    const std::int16_t inside = emit(entryOf(0, 0, 5999), 0);
    UpdateSoundEmitters();
    EXPECT_EQ(emitter(edge).list, 0);
    EXPECT_EQ(emitter(inside).list, 3);
    EXPECT_EQ(emitter(inside).volume, -5999);
}

TEST_F(EffectsTest, PriorityZeroRanksFirstAndEqualKeysKeepTheirOrder) {
    // Sample 0 priority 5, sample 1 priority 0; channels 1-3, served in rank order.
    loadPair(4, 4, 5, 0);
    const std::int16_t first = emit(entryOf(0, 0, 300), 0);
    const std::int16_t second = emit(entryOf(0, 0, 300), 0);
    const std::int16_t zero = emit(entryOf(1, 0, 300), 0);
    UpdateSoundEmitters();
    EXPECT_EQ(channelOf(zero), 1) << "priority 0 gives key 0, ahead of -1500";
    EXPECT_EQ(channelOf(first), 2) << "equal keys: the first inserted next";
    EXPECT_EQ(channelOf(second), 3);
}

TEST_F(EffectsTest, ChannelStepServesAtMostTheChannelCount) {
    // With 16 instances the per-sample reservation never limits here, only the channels do; the
    // volumes run from -100 to -210 in steps of -10.
    loadPair(8, 16);
    std::vector<std::int16_t> handles;
    for (int n = 0; n < 12; ++n) handles.push_back(emit(entryOf(0, 0, 100 + 10 * n), 0));
    UpdateSoundEmitters();
    std::set<int> used;
    int sounding = 0;
    for (std::int16_t h : handles) {
        if (emitter(h).list == 3) {
            ++sounding;
            used.insert(channelOf(h));
        }
    }
    // Withholding channel 0 leaves channels 1 to 7 of the 8, so at most seven emitters sound at
    // once.
    EXPECT_EQ(sounding, 7) << "eight served, the eighth by taking over a channel";
    EXPECT_EQ(used.size(), 7u);
    EXPECT_EQ(used.count(0), 0u) << "channel 0 is never handed out";
    // Seven sounding plus four still new accounts for eleven of the twelve; the remaining one is
    // in neither list after this update.
    EXPECT_EQ(listLength(2), 4) << "the unserved stay new for the next frame";
}

TEST_F(EffectsTest, NoReservationLeftReleasesTheThirdEmitterOfATwoInstanceSample) {
    // Sample 0 has two instances here. With priority 1 the keys are -100, -200 and -300, ranking
    // a, b, c, so c finds no reservation left and is released although channels are free.
    loadPair(8, 2);
    const std::int16_t a = emit(entryOf(0, 0, 100), 0);
    const std::int16_t b = emit(entryOf(0, 0, 200), 0);
    const std::int16_t c = emit(entryOf(0, 0, 300), 0);
    UpdateSoundEmitters();
    EXPECT_EQ(emitter(a).list, 3);
    EXPECT_EQ(emitter(b).list, 3);
    EXPECT_EQ(emitter(c).list, 0);
}

TEST_F(EffectsTest, OneShotsEndWithTheirSampleAndLoopsWithoutRefresh) {
    loadPair(8, 4);
    const std::int16_t loop = emit(entryOf(0, 0, 0), 0);
    const std::int16_t once = emit(entryOf(1, 0, 0), 0);
    UpdateSoundEmitters();
    EXPECT_EQ(emitter(loop).list, 3);
    EXPECT_EQ(emitter(once).list, 3);
    // Both sound at volume 0, so the loop's 1000 and the one-shot's 2000 sum to 3000.
    EXPECT_EQ(frame().first, 3000);
    // The WAVs are 2000 frames long, so 2500 rendered frames run the one-shot out while the loop
    // wraps around.
    render(2500);  // past the one-shot's end
    EffectRequest keep;
    UpdateEmitter(loop, keep);
    UpdateSoundEmitters();
    EXPECT_EQ(emitter(once).list, 0);
    EXPECT_EQ(emitter(loop).list, 3);
    EXPECT_EQ(frame().first, 1000);
    UpdateSoundEmitters();  // not refreshed since the last frame
    // The loop had no refresh since the previous update, so it is released and the mix falls
    // silent.
    EXPECT_EQ(emitter(loop).list, 0);
    EXPECT_EQ(frame().first, 0);
}

TEST_F(EffectsTest, PanFollowsTheCameraHeading) {
    loadPair(8);
    // Camera at the origin facing north (heading 0): east is to the right.
    const std::int16_t east = emit(entryOf(0, 0, 0), 100, 0, 0);
    UpdateSoundEmitters();
    // A pan near +10000 leaves almost all of the 1000 level on the right, since the mixer cuts the
    // opposite side by the pan in hundredths of a decibel.
    EXPECT_GT(emitter(east).pan, 9000);
    auto [left, right] = frame();
    EXPECT_GT(right, 900);
    EXPECT_LT(left, 20);
    // Facing east the sound is ahead: centred.
    CurrentCameraRecord().Angles[1] = 0x4000;
    EffectRequest keep;
    UpdateEmitter(east, keep);
    UpdateSoundEmitters();
    EXPECT_EQ(emitter(east).pan, 0);
    // Facing south it is on the left.
    CurrentCameraRecord().Angles[1] = 0x8000;
    UpdateEmitter(east, keep);
    UpdateSoundEmitters();
    // Facing south, east lies to the listener's left, so the pan goes negative; -6000 is only the
    // bound checked, not an exact value.
    EXPECT_LT(emitter(east).pan, -6000);
}

TEST_F(EffectsTest, FacingAxisLowersTheVolumeBehindTheSource) {
    loadPair(8);
    EffectEntry entry = entryOf(0, 0, 1000);
    entry.axis = 3;  // +x
    const std::int16_t toward = emit(entry, -10);  // the camera lies on its +x side
    const std::int16_t away = emit(entry, 10);
    UpdateSoundEmitters();
    EXPECT_DOUBLE_EQ(emitter(toward).facing, 1.0);
    // With base 1000, the two emitters come out at -2000 for facing 1.0 and 0 for facing -1.0: the
    // base attenuation shifted by 1000 times the facing value.
    EXPECT_EQ(emitter(toward).volume, -2000);
    EXPECT_DOUBLE_EQ(emitter(away).facing, -1.0);
    EXPECT_EQ(emitter(away).volume, 0);
}

TEST_F(EffectsTest, ExplosionsPlayOneOfTheSixAndPointSoundsStayInReach) {
    // The bank has 63 samples; only 57 to 62 are marked 1 in the first field, get a WAV (levels
    // 100 to 600) and have two instances each, while the rest exist so that sound numbers reach
    // 62.
    std::string bank = "SampleType 1\nMaxSamples 63\n";
    std::vector<std::pair<std::string, int>> wavs;
    for (int n = 0; n < 63; ++n) {
        const std::string name = "s" + std::to_string(n);
        bank += "Sample " + name + (n >= 57 ? " 1 1 0 0 0 0 2\n" : " 0 1 0 0 0 0 1\n");
        if (n >= 57) wavs.push_back({name, 100 * (n - 56)});
    }
    loadSfx(16, bank, wavs);
    std::set<int> heard;
    const std::int32_t at[3] = {0, 0, 0};
    // PlayExplosionSound picks among the six explosion samples, and 60 tries are expected to hit
    // each of them. Stopping and re-enabling empties the lists each round, so the head of list 2
    // is the emitter just made.
    for (int n = 0; n < 60; ++n) {
        PlayExplosionSound(at);
        const int sound = SoundEmitters[EmitterLists[2]].soundNumber;
        heard.insert(sound);
        StopWorldSounds();
        EnableWorldSounds();
    }
    EXPECT_EQ(heard, (std::set<int>{57, 58, 59, 60, 61, 62}));

    // Far from the world's origin the point wraps in 32 bits as the camera's
    // does: an explosion ten coarse units east of the camera sounds there as
    // it does beside the origin (same loudness, same pan).
    const auto engine = [](std::int32_t world) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(world) << 8); };
    std::vector<std::pair<std::int32_t, std::int32_t>> sounded;
    // The second eye's x times 256 exceeds 32 bits, so its points wrap.
    for (const IntVector eye : {IntVector{0, 0, 0}, IntVector{20000000, 1000, 9000000}}) {
        CameraEye = eye;
        const std::int32_t point[3] = {engine(eye.x + 10 * 256), engine(eye.y), engine(eye.z)};
        PlayExplosionSound(point);
        UpdateSoundEmitters();
        ASSERT_EQ(listLength(3), 1);
        const SoundEmitter& e = SoundEmitters[EmitterLists[3]];
        sounded.push_back({e.volume, e.pan});
        StopWorldSounds();
        EnableWorldSounds();
    }
    // The first sound is louder than SFX_QUIETEST, so it was not released and the comparison below
    // is between two sounding emitters.
    EXPECT_GT(sounded[0].first, SFX_QUIETEST);
    EXPECT_EQ(sounded[1], sounded[0]);
    CameraEye = {0, 0, 0};

    // Point sounds: nothing beyond 32767 coarse units or while paused.
    const std::int16_t far[3] = {32767, 0, 0};
    PlaySoundAtPoint(57, far, 10);
    EXPECT_EQ(listLength(2), 0);
    Paused = 1;
    const std::int16_t near[3] = {10, 0, 0};
    PlaySoundAtPoint(57, near, 10);
    EXPECT_EQ(listLength(2), 0);
    Paused = 0;
    PlaySoundAtPoint(57, near, 10);
    ASSERT_EQ(listLength(2), 1);
    const SoundEmitter& e = SoundEmitters[EmitterLists[2]];
    // PlaySoundAtPoint takes coarse 16-bit coordinates and stores them scaled by kUnit.
    EXPECT_EQ(e.position[0], 10 * kUnit);
    // These are the entry values the point sound received in this call.
    EXPECT_EQ(e.entry.rollOff, 15);
    EXPECT_EQ(e.entry.baseAttenuation, 100);
    // The bank holds 63 samples, numbered 0 to 62, so 63 is out of range and raises this fatal.
    EXPECT_EQ(fatalMessageOf([&] { PlayDebrisSound(63, at); }), "Bad sfx num in ss 63");
}

TEST_F(EffectsTest, SwitchesAndSettings) {
    loadPair(8);
    // Disable returns 1 and both Enable calls return 0, each value matching whether world sounds
    // were on before that call.
    EXPECT_EQ(DisableWorldSounds(), 1);
    EXPECT_EQ(effectsPlayer.active, 0);
    EXPECT_EQ(SuperShapeHooks.worldSoundsOn, 0);
    EXPECT_EQ(emit(entryOf(0, 0, 0), 0), 0) << "an inactive player creates nothing";
    EffectsOn = 0;
    EXPECT_EQ(EnableWorldSounds(), 0);
    EXPECT_EQ(worldSoundsOn, 0) << "SOUNDFX off keeps them off";
    EffectsOn = 1;
    EXPECT_EQ(EnableWorldSounds(), 0);
    EXPECT_EQ(worldSoundsOn, 1);
    // The volume reads back as 90 while the player is active; after StopWorldSounds the getter
    // reports 0.
    SetEffectsVolume(90);
    EXPECT_EQ(GetEffectsVolume(), 90);
    const std::int16_t h = emit(entryOf(0, 0, 0), 0);
    UpdateSoundEmitters();
    EXPECT_NE(frame().first, 0);
    StopWorldSounds();
    EXPECT_EQ(emitter(h).list, 0);
    EXPECT_EQ(frame().first, 0);
    EXPECT_EQ(GetEffectsVolume(), 0) << "stopped world sounds leave the player inactive";
    EXPECT_EQ(fatalMessageOf([] { SetShapeEffectRate(0, 3, 10); }), "invalid ss fx idx : 3");
    // The option is stored (it reads back as 20), but the open player keeps the 8 channels it was
    // opened with.
    SetEffectChannels(20);
    EXPECT_EQ(effectsPlayer.channelCount, 8) << "the open player keeps its channels";
    EXPECT_EQ(GetEffectChannels(), 20);
}

TEST_F(EffectsTest, ChannelCountAndBoostOptionsAreClamped) {
    // Pairs are (asked, got): the channel option clamps to 2..32, so 0, 1 and -5 give 2 and 33
    // gives 32.
    const int cases[][2] = {{0, 2}, {1, 2}, {16, 16}, {32, 32}, {33, 32}, {-5, 2}};
    for (const auto& [asked, got] : cases) {
        SetEffectChannels(asked);
        EXPECT_EQ(GetEffectChannels(), got) << asked;
    }
    // The test expects fixedChannelCount to be 1 after these calls.
    EXPECT_EQ(effectsPlayer.fixedChannelCount, 1);
    // The boost option clamps to 0..127.
    const int boosts[][2] = {{-1, 0}, {64, 64}, {200, 127}};
    for (const auto& [asked, got] : boosts) {
        SetSoundBoostOption(asked);
        EXPECT_EQ(GetSoundBoostOption(), got) << asked;
    }
}

TEST_F(EffectsTest, ViewSoundsAreStoppedByNumber) {
    // The bank has 60 samples; 52, 53 and 56 get a WAV at level 500 and a 1 in the sixth field, so
    // all three loop.
    std::string bank = "SampleType 1\nMaxSamples 60\n";
    std::vector<std::pair<std::string, int>> wavs;
    for (int n = 0; n < 60; ++n) {
        const std::string name = "v" + std::to_string(n);
        const bool used = n == 52 || n == 53 || n == 56;
        bank += "Sample " + name + (used ? " 1 1 0 0 0 1 1\n" : " 0 1 0 0 0 0 1\n");
        if (used) wavs.push_back({name, 500});
    }
    loadSfx(8, bank, wavs);
    const std::int16_t kept = emit(entryOf(52, 0, 0), 0);
    const std::int16_t view = emit(entryOf(53, 0, 0), 0);
    const std::int16_t view2 = emit(entryOf(56, 0, 0), 0);
    UpdateSoundEmitters();
    // StopViewSounds releases emitters by sound number: 53 and 56 go while 52 stays, so a single
    // 500 level remains in the mix.
    StopViewSounds();
    EXPECT_EQ(emitter(kept).list, 3);
    EXPECT_EQ(emitter(view).list, 0);
    EXPECT_EQ(emitter(view2).list, 0);
    EXPECT_EQ(frame().first, 500);
}

// BrightestPaletteEntry returns the first index with the largest r + g + b. Entries 7 and 9 both
// sum to 63, so 7 wins; entry 200 sums to 64 and wins; an all-black palette gives 0. The global
// palette is saved before the checks and restored after them.
TEST(BrightestPaletteEntry, FirstOfTheLargestSum) {
    const Palette saved = WorkingPalette;
    WorkingPalette = Palette{};
    WorkingPalette.rgb[7][0] = 63;
    WorkingPalette.rgb[9][1] = 60;
    WorkingPalette.rgb[9][2] = 3;  // same sum as entry 7, later
    EXPECT_EQ(BrightestPaletteEntry(), 7);
    WorkingPalette.rgb[200][2] = 63;
    WorkingPalette.rgb[200][0] = 1;
    EXPECT_EQ(BrightestPaletteEntry(), 200);
    WorkingPalette = Palette{};
    EXPECT_EQ(BrightestPaletteEntry(), 0);
    WorkingPalette = saved;
}

}  // namespace

namespace {

// A supershape with two sounds: effect 0 the looping hum, effect 1 the
// one-shot bang, both with range 100; SFXFLAGS at local 0 (switches, then two
// handles), SFXPOS at local 4.
const char* const kSoundLabels = "ENGINES 30\nSFXFLAGS 33\nSFXINFO 35\nSFXPOS 36\n";
// count is written into the SFXINFO block as given, ahead of the two nine-word records, so a count
// above 2 describes records past the block's end.
std::string soundShape(int count) {
    return "locals 24\nradius 50\nseq 0 init\nseq 1 draw\ninit:\n end\ndraw:\n end\n"
           "info: block SFXINFO\n word " +
           std::to_string(count) +
           "\n word 0 0 0 0 0 100 0 0 0\n word 1 0 0 0 0 100 0 0 0\n"
           "flags: block SFXFLAGS\n word 0\npos: block SFXPOS\n word 4\n";
}

// SetUp rebuilds the supershape system with the sound labels in place, loads the two-sample bank
// and installs the effect hooks, so the hook fields read below point at the effects code.
class ShapeSoundsTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // The label files are in place before ssInitialise runs.
        write("ss/ssinfo.fn", "0\n");
        write("ss/ssinfo.lab", kSoundLabels);
        ClumpClose(&SuperShapeClump);
        emmInit();
        ssClose();
        ssInitialise();
        SsContext = SuperShapeContext{};
        // The bank loads after the supershape reset and before InstallEffectHooks.
        loadPair(8);
        InstallEffectHooks();
    }
    void TearDown() override {
        // Supershapes close before the base TearDown shuts the players.
        ssClose();
        EffectsTest::TearDown();
    }
    // Assembles the shape with the same labels, writes the image as ss/snd.ssd and loads it by
    // name; because an EXPECT is used, a failed assembly still reaches ssLoad.
    std::int16_t load(int count) {
        SsAsmNames names;
        ssParseLabels(kSoundLabels, names.labels);
        std::vector<std::uint8_t> image;
        std::string error;
        EXPECT_TRUE(ssAssemble(soundShape(count), names, image, error)) << error;
        write("ss/snd.ssd", std::string(image.begin(), image.end()));
        return ssLoad("snd");
    }
    // Locals are 16-bit and addressed by index; as the tests show, the first three hold the switch
    // bits and the two emitter handles.
    static std::int16_t& local(std::int16_t handle, int n) { return *ssGetLocalPtr(handle, n); }
    // Calls the block hook with the SFXFLAGS block (id B) first, then SFXINFO (id A), passing
    // range as the shape's distance, a position five coarse units straight ahead and no rotation.
    void draw(std::int16_t handle, std::int16_t range) {
        const std::int32_t position[3] = {0, 0, 5 * kUnit};  // ahead: centred
        const std::int16_t angles[3] = {0, 0, 0};
        SuperShapeHooks.shapeSoundBlocks(handle, ssFindBlock(handle, SuperShapeHooks.soundBlockIdB),
                                         ssFindBlock(handle, SuperShapeHooks.soundBlockIdA), range, position, angles);
    }
};

TEST_F(ShapeSoundsTest, HooksAndBlockIdsAreInstalled) {
    EXPECT_EQ(SuperShapeHooks.shapeSoundEvent, PlaySoundAtPoint);
    EXPECT_EQ(SuperShapeHooks.shapeSoundBlock, PlayShapeSound);
    EXPECT_EQ(SuperShapeHooks.shapeSoundBlocks, UpdateShapeSounds);
    // Ids 35 and 33 are SFXINFO and SFXFLAGS in kSoundLabels.
    EXPECT_EQ(SuperShapeHooks.soundBlockIdA, 35);
    EXPECT_EQ(SuperShapeHooks.soundBlockIdB, 33);
    EXPECT_EQ(SuperShapeHooks.worldSoundsOn, 1);
}

TEST_F(ShapeSoundsTest, OutOfRangeOneShotSwitchesOffAndLoopWaits) {
    const std::int16_t shape = load(2);
    // Bit 0 switches on effect 0 (the hum) and bit 1 switches on effect 1 (the bang).
    local(shape, 0) = 0b11;
    // Range 150 is past both effects' range of 100, so no emitter is made.
    draw(shape, 150);
    EXPECT_EQ(local(shape, 0), 0b01) << "the spent one-shot trigger is switched off";
    EXPECT_EQ(local(shape, 1), 0);
    EXPECT_EQ(listLength(2), 0);
    // Locals 8 and 9 are z's low and high words: 5 * 65536 is 0x00050000, so the low word is 0 and
    // the high word is 5.
    EXPECT_EQ(local(shape, 8), 0);
    EXPECT_EQ(local(shape, 9), 5) << "SFXPOS holds the position (z's high word)";

    // At 99 the hum is within its range of 100, so it gets an emitter whose handle goes into local
    // 1.
    draw(shape, 99);
    const std::int16_t hum = local(shape, 1);
    ASSERT_NE(hum, 0);
    EXPECT_EQ(emitter(hum).position[2], 5 * kUnit);
    EXPECT_EQ(emitter(hum).distance, 99);
    UpdateSoundEmitters();
    EXPECT_EQ(emitter(hum).list, 3);
    EXPECT_GT(frame().first, 0);
    draw(shape, 99);
    EXPECT_EQ(local(shape, 1), hum) << "a drawn shape refreshes its emitter";

    // A range of 100 equals the limit and already counts as out of range.
    draw(shape, 100);  // out of range: released
    EXPECT_EQ(local(shape, 1), 0);
    EXPECT_EQ(emitter(hum).list, 0);
    EXPECT_EQ(local(shape, 0), 0b01) << "a loop keeps its switch";
}

TEST_F(ShapeSoundsTest, SwitchingOffReleasesAndAFinishedOneShotClearsItsTrigger) {
    const std::int16_t shape = load(2);
    // With both switches on at range 10, the hum and the bang each get an emitter, with handles in
    // locals 1 and 2.
    local(shape, 0) = 0b11;
    draw(shape, 10);
    const std::int16_t hum = local(shape, 1), bang = local(shape, 2);
    ASSERT_NE(hum, 0);
    ASSERT_NE(bang, 0);
    UpdateSoundEmitters();
    EXPECT_EQ(frame().first, 3000);
    // Clearing bit 0 releases the hum on the next draw, while the bang keeps playing alone.
    local(shape, 0) = 0b10;
    draw(shape, 10);
    EXPECT_EQ(local(shape, 1), 0);
    EXPECT_EQ(emitter(hum).list, 0);
    EXPECT_EQ(frame().first, 2000);
    // This runs past the bang's 2000 frames; once it has ended, its emitter is released and its
    // trigger bit reads 0.
    render(2500);
    draw(shape, 10);
    UpdateSoundEmitters();
    EXPECT_EQ(emitter(bang).list, 0);
    EXPECT_EQ(local(shape, 0), 0) << "the one-shot's trigger bit is spent";
}

TEST_F(ShapeSoundsTest, CountsPastTheBlockAreFatal) {
    // A count of 5 claims five records where the block holds two; the fatal message names the
    // shape handle.
    const std::int16_t shape = load(5);
    local(shape, 0) = 1;
    EXPECT_EQ(fatalMessageOf([&] { draw(shape, 10); }),
              "SFXINFO count 5 runs past its block in supershape " + std::to_string(shape));
}

}  // namespace
