// World sound effects and their emitters.
#include "sound/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "avionics/views.h"
#include "cockpit/pq.h"
#include "core/bytes.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "core/winthread.h"
#include "hwacl/tables.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/loadstatus.h"
#include "sim/objects.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sound/beeps.h"
#include "sound/cdaudio.h"

// Channel 0 of this player is not handed to emitters: every channel loop starts at 1, and
// ownedChannel treats 0 as no channel.
SamplePlayer effectsPlayer;
// Slot 0 is not an emitter: a next of 0 ends a list. The low six bits of a handle give the slot,
// and the bits above count the slot's reuses.
SoundEmitter SoundEmitters[SFX_EMITTERS];
// Heads of singly linked lists threaded through next. List 0 holds free slots, list 2 emitters
// asked for but without a channel, and list 3 emitters holding a channel. Only InitEmitters
// touches list 1, and it sets it empty.
std::int16_t EmitterLists[4];
// One record per player channel, indexed by channel number and made by InitEmitters.
EffectChannel* EffectChannels = nullptr;
// emittersReady is set only by InitEmitters. worldSoundsOn is copied into SuperShapeHooks wherever
// it changes.
std::uint8_t emittersReady = 0;
std::uint8_t worldSoundsOn = 0;
std::uint8_t effectsLoaded = 0;
EffectBlockIds EffectBlocks{};

namespace {

int soundBoostOption = 64;
int effectChannelsOption = 0;  // the SOUNDFX channel count asked for, 0 none
// The frame's ranking: filled in step 2 of UpdateSoundEmitters and emptied at its end.
PriorityQueue* emitterQueue = nullptr;
// The number of records allocated. ownedChannel checks against it because the player's count may
// change after allocation.
int effectChannelCount = 0;  // records in EffectChannels

// The three built-in entries (sound number filled in at use).
EffectEntry builtIn(std::int16_t rollOff, std::int16_t base, std::int16_t range) {
    EffectEntry e;
    e.rollOff = rollOff;
    e.baseAttenuation = base;
    e.range = range;
    return e;
}
// Point sounds fade 15 per unit of distance from a base attenuation of 100: at distance 10 that is
// -250 before the request and sample offsets. Debris and explosions fade 1 per unit.
const EffectEntry pointEntry = builtIn(15, 100, 400);
const EffectEntry debrisEntry = builtIn(1, 1, 4000);
const EffectEntry explosionEntry = builtIn(1, 1, 4000);

int channelCount() { return effectsPlayer.channelCount; }
// True only when the effects player has been opened, is active and has channels.
bool playerActive() { return effectsLoaded && effectsPlayer.active && effectsPlayer.channels; }

Sample* bankSample(int n) {
    SampleBank* bank = effectsPlayer.bank;
    if (!bank || !bank->samples || n < 0 || static_cast<std::uint32_t>(n) >= bank->sampleCount)
        FatalError("Bad sfx num in ss %d", n);
    return bank->samples[n];
}

// ---- the instance's own variables, checked --------------------------------------

std::uint16_t templateIndexOf(std::int16_t handle) {
    // The template index is the little-endian word at SSI_TEMPLATE in the instance's record.
    const std::uint8_t* record = ssInstanceRecord(handle);
    return static_cast<std::uint16_t>(record[SSI_TEMPLATE] | record[SSI_TEMPLATE + 1] << 8);
}

// The locals from word n on, when `words` of them lie inside the instance's
// local area; null otherwise. The area's size is the template's locals byte.
std::uint8_t* localArea(std::int16_t handle, int n, int words, const char* block) {
    // Locals are 2-byte words, and n + words of them must fit in the size byte. With size 20, n 7
    // and 3 words fit, but n 8 and 3 words stop with a fatal error. The size comes from SsContext
    // as ssGetLocalPtr leaves it.
    if (n < 0) return nullptr;
    auto* at = reinterpret_cast<std::uint8_t*>(ssGetLocalPtr(handle, n));
    const int size = SsContext.image ? SsContext.image[SSD_LOCALS_SIZE] : 0;
    if (2 * (n + words) > size) FatalError("%s area of supershape %d runs past its locals", block, handle);
    return at;
}

// The reference still names the same instance of the same template.
std::uint8_t* resolve(const ShapeLocalRef& ref, int words) {
    // A stored reference can outlive its instance. These three checks turn a freed instance, or
    // one reused by another template, into null. SsContext is saved and restored so that the
    // caller's shape context survives the lookup.
    if (ref.local < 0 || ref.handle < 0) return nullptr;
    if (!emmGetAdr(static_cast<EmmHandle>(ref.handle))) return nullptr;
    if (templateIndexOf(ref.handle) != ref.templateIndex) return nullptr;
    const SuperShapeContext saved = SsContext;
    std::uint8_t* at = localArea(ref.handle, ref.local, words, "sound");
    SsContext = saved;
    return at;
}

ShapeLocalRef refOf(std::int16_t handle, int local) {
    ShapeLocalRef ref;
    ref.handle = handle;
    // The template index is stored so that resolve can later tell that the instance was reused.
    ref.templateIndex = templateIndexOf(handle);
    ref.local = static_cast<std::int16_t>(local);
    return ref;
}

std::int16_t le16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }
void put16(std::uint8_t* p, std::int16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
}

// ---- lists and handles -------------------------------------------------------------

void unlink(int number) {
    // Walks the list named by the emitter's list field and splices the emitter out when found.
    // next is cleared either way.
    SoundEmitter& e = SoundEmitters[number];
    std::int16_t* link = &EmitterLists[e.list & 3];
    while (*link && *link != number) link = &SoundEmitters[*link].next;
    if (*link == number) *link = e.next;
    e.next = 0;
}

void append(int number, std::uint8_t list) {
    SoundEmitter& e = SoundEmitters[number];
    e.list = list;
    e.next = 0;
    // Appends at the tail, so each list is walked in the order emitters joined it. The walk is
    // linear in the list's length.
    std::int16_t* link = &EmitterLists[list];
    while (*link) link = &SoundEmitters[*link].next;
    *link = static_cast<std::int16_t>(number);
}

std::int16_t raised(std::int16_t handle) {
    // Adding 64 keeps the slot in the low six bits and moves the generation on, wrapping in 16
    // bits. Slot 5 goes from handle 5 to 69 to 133, and any copy of 69 held elsewhere stops being
    // current.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(handle) + 64u);
}

bool current(std::int16_t handle) {
    const int number = static_cast<std::uint16_t>(handle) & 63;
    // Handle 0 and slot 0 are never current. A raised handle or a slot on the free list makes an
    // old handle fail.
    return handle != 0 && number != 0 && SoundEmitters[number].handle == handle && SoundEmitters[number].list != 0;
}

// The channel the emitter owns, 0 when none (or its handle went stale).
int ownedChannel(const SoundEmitter& e) {
    // A channel handle is the channel number plus a multiple of the channel count, so the
    // remainder gives the channel. The handle must still equal the record's: with 8 channels,
    // handle 19 names channel 3 only while channel 3's record holds 19.
    if (!e.channelHandle || channelCount() <= 1 || !EffectChannels) return 0;
    const int ch = static_cast<int>(e.channelHandle % static_cast<std::uint32_t>(channelCount()));
    if (ch == 0 || ch >= effectChannelCount || EffectChannels[ch].handle != e.channelHandle) return 0;
    return ch;
}

std::uint32_t nextChannelHandle(int ch) {
    const std::uint32_t count = static_cast<std::uint32_t>(channelCount());
    const std::uint32_t previous = EffectChannels[ch].handle;
    // Each new owner of a channel gets a fresh handle, which makes the previous owner's handle
    // fail in ownedChannel. Past 65536 the handle drops back to the channel number. With count 8
    // and previous 65531, the sum 65539 is too large, so the new handle is 65531 % 8 = 3.
    std::uint32_t next = previous + count;
    if (next > 65536u) next = previous % count;
    EffectChannels[ch].handle = next;
    return next;
}

void freeChannel(int ch) {
    EffectChannel& c = EffectChannels[ch];
    // Any state other than 2, which marks a bound channel, counts as free in
    // freeOrQuietestChannel.
    c.state = 4;
    c.instance = -1;
    c.sample = nullptr;
    c.soundNumber = -1;
}

void releaseNumber(int number, bool stop) {
    SoundEmitter& e = SoundEmitters[number];
    const int ch = ownedChannel(e);
    // The handle is raised before the move, so handles that shapes still hold go stale. Without
    // stop, the channel keeps playing for whoever takes it next.
    e.handle = raised(e.handle);
    unlink(number);
    append(number, 0);
    if (ch && stop) {
        e.channelHandle = 0;
        smpStopChannel(&effectsPlayer, ch);
        freeChannel(ch);
    }
    e.channelHandle = 0;
}

// Releases the emitter that owns channel ch, if any.
void releaseChannelOwner(int ch, bool stop) {
    // The owner is released only while its channel handle still names this channel. Otherwise,
    // with stop, the channel is just stopped and freed.
    const int owner = EffectChannels[ch].emitter;
    if (owner > 0 && owner < SFX_EMITTERS && SoundEmitters[owner].list != 0 && ownedChannel(SoundEmitters[owner]) == ch)
        releaseNumber(owner, stop);
    else if (stop) {
        smpStopChannel(&effectsPlayer, ch);
        freeChannel(ch);
    }
}

void clearTrigger(SoundEmitter& e) {
    // Clears the shape's switch bit for this emitter, so a finished one-shot is not asked for
    // again. Bits from 16 up need the second word: bit 17 is byte 2, bit 1.
    if (e.trigger.local < 0) return;
    const int words = e.triggerBit < 16 ? 1 : 2;
    std::uint8_t* flags = resolve(e.trigger, words);
    if (!flags) return;
    flags[e.triggerBit >> 3] &= static_cast<std::uint8_t>(~(1u << (e.triggerBit & 7)));
}

// ---- the frame's geometry ------------------------------------------------------------

// The offset turned by the angles, in 16.16 coarse units.
void turned(const std::int16_t angles[3], std::int32_t x, std::int32_t y, std::int32_t z, std::int64_t out[3]) {
    // This overwrites current matrix 1 with the emitter's angles.
    SetCurrentMatrix(1, static_cast<Angle>(angles[0]), static_cast<Angle>(angles[1]), static_cast<Angle>(angles[2]));
    IntVector v;
    TransformByCurrentMatrix64(v, x, y, z);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

void originOf(const SoundEmitter& e, std::int32_t out[3]) {
    // While the SFXPOS reference still resolves, the position is the one UpdateShapeSounds writes
    // there each frame: three 32-bit words, six locals. Otherwise it is the position given at the
    // last request.
    if (const std::uint8_t* at = resolve(e.object, 6)) {
        for (int k = 0; k < 3; ++k) out[k] = static_cast<std::int32_t>(readLe32(at + 4 * k));
        return;
    }
    for (int k = 0; k < 3; ++k) out[k] = e.position[k];
}

// Indexed by the entry's axis byte. Row 0 means no axis, and rows 1-5 are unit directions scaled
// to 32767.
const std::int32_t axisVectors[6][3] = {{0, 0, 0}, {0, -32767, 0}, {0, 32767, 0},
                                        {32767, 0, 0}, {-32767, 0, 0}, {0, 0, 32767}};

// The camera's side and ahead axes (unit vectors in world axes: x east,
// y down, z north; heading 0 north, pitch positive nose down).
void cameraAxes(double side[3], double ahead[3]) {
    // There are 65536 angle units per turn. At heading 16384 and no pitch or roll, h is π/2, ahead
    // is (1, 0, 0), which is east, and side is (0, 0, -1), which is south.
    const CameraRecord& c = CurrentCameraRecord();
    const double k = 2.0 * M_PI / 65536.0;
    const double p = static_cast<std::int16_t>(c.Angles[0]) * k;
    const double h = static_cast<std::int16_t>(c.Angles[1]) * k;
    const double r = static_cast<std::int16_t>(c.Angles[2]) * k;
    const double level[3] = {std::cos(h), 0.0, -std::sin(h)};
    ahead[0] = std::cos(p) * std::sin(h);
    ahead[1] = std::sin(p);
    ahead[2] = std::cos(p) * std::cos(h);
    // down = ahead x side turned about ahead by the roll
    const double down[3] = {ahead[1] * level[2] - ahead[2] * level[1], ahead[2] * level[0] - ahead[0] * level[2],
                            ahead[0] * level[1] - ahead[1] * level[0]};
    for (int i = 0; i < 3; ++i) side[i] = std::cos(r) * level[i] + std::sin(r) * down[i];
}

// ---- channels ------------------------------------------------------------------------

void bindEmitterChannel(int ch, int number) {
    SoundEmitter& e = SoundEmitters[number];
    // The channel's rate is the sample's native rate plus the request's offset, floored at 0.
    ChangeSampleRate(&effectsPlayer, ch, static_cast<std::uint32_t>(std::max(0, e.nativeRate + e.rateOffset)));
    EffectChannel& c = EffectChannels[ch];
    c.state = 2;
    c.emitter = static_cast<std::int16_t>(number);
    c.sample = e.sample;
    c.soundNumber = static_cast<std::int16_t>(e.soundNumber);
}

void randomizeEmitterRate(int number) {
    SoundEmitter& e = SoundEmitters[number];
    const int ch = ownedChannel(e);
    if (!e.sample || !e.sample->randomPitch || !ch) return;
    // Random15() % 8000 - 6000 spreads the rate from 6000 below to 1999 above the set rate. This
    // applies only to samples flagged for random pitch that hold a channel.
    const int rate = e.nativeRate + e.rateOffset + static_cast<int>(Random15() % 8000) - 6000;
    ChangeSampleRate(&effectsPlayer, ch, static_cast<std::uint32_t>(std::max(0, rate)));
}

// A channel for a new instance: the first not in use, else the one whose
// instance is quietest (its emitter released).
int freeOrQuietestChannel() {
    // First pass: any channel not in state 2.
    for (int ch = 1; ch < channelCount(); ++ch)
        if (EffectChannels[ch].state != 2) return ch;
    int best = 1;
    std::int32_t quietest = 0;
    for (int ch = 1; ch < channelCount(); ++ch) {
        const EffectChannel& c = EffectChannels[ch];
        // Channels without a valid instance count as SMP_SILENCE. Channel 1 seeds the search, and
        // a tie keeps the lower channel. The chosen channel's owner is released and the channel
        // stopped.
        const std::int32_t v = c.sample && c.sample->instanceVolume && c.instance >= 0 && c.instance < c.sample->instanceCount
                                   ? c.sample->instanceVolume[c.instance]
                                   : SMP_SILENCE;
        if (ch == 1 || v < quietest) {
            quietest = v;
            best = ch;
        }
    }
    releaseChannelOwner(best, true);
    return best;
}

void takeChannel(int number, int ch, int instance, bool setup) {
    SoundEmitter& e = SoundEmitters[number];
    EffectChannels[ch].instance = instance;
    e.channelHandle = nextChannelHandle(ch);
    EffectChannels[ch].emitter = static_cast<std::int16_t>(number);
    // With setup false, the channel keeps the sample it is playing; the new emitter just takes
    // over the loop.
    if (setup) smpSetupChannel(&effectsPlayer, ch, instance, e.sample, e.looping);
}

// 0 nothing, 1 a playing channel taken over, 2 bound and to be started.
int assignEmitter(int number) {
    // A free instance reuses the channel it last played on, if that channel is valid, and
    // otherwise a free or quiet channel. Without a free instance, smpFQ or else the oldest
    // instance is taken. A looping emitter then takes over its channel without a restart (1), and
    // a one-shot restarts the channel (2).
    SoundEmitter& e = SoundEmitters[number];
    Sample* s = e.sample;
    if (!s || !s->load || !s->instanceBuffers || !smpHasReservation(s)) {
        releaseNumber(number, true);
        return 0;
    }
    int inst = smpGetFreeInst(s);
    if (inst >= 0) {
        int ch = smpGetInstanceChannel(s, inst);
        if (ch > 0 && ch < channelCount()) releaseChannelOwner(ch, true);
        else ch = freeOrQuietestChannel();
        s->inUseMask |= 1u << inst;  // the stops above may have given it back
        takeChannel(number, ch, inst, true);
        return 2;
    }
    inst = smpFQ(s);
    if (inst < 0) inst = smpFindOldestInst(s);
    if (inst < 0) {
        releaseNumber(number, true);
        return 0;
    }
    const int ch = smpGetInstanceChannel(s, inst);
    // An instance without a valid channel gives 0 here, and the emitter keeps its place in list 2.
    if (ch <= 0 || ch >= channelCount()) return 0;
    if (!e.looping) {
        releaseChannelOwner(ch, true);
        takeChannel(number, ch, inst, true);
        return 2;
    }
    releaseChannelOwner(ch, false);
    takeChannel(number, ch, inst, false);
    return 1;
}

// The engine's sample changed: play the new one on the emitter's channel.
int reassignEmitter(int number) {
    // The channel is stopped first. A free instance of the new sample plays on the same channel.
    // Otherwise the emitter moves to the channel of the instance it takes, and its old channel is
    // freed.
    SoundEmitter& e = SoundEmitters[number];
    const int ch = ownedChannel(e);
    if (ch == 0) FatalError("Dodgy swap");
    smpStopChannel(&effectsPlayer, ch);
    Sample* s = e.sample;
    if (!s || !s->load || !s->instanceBuffers || !smpHasReservation(s)) {
        releaseNumber(number, true);
        return 0;
    }
    int inst = smpGetFreeInst(s);
    if (inst >= 0) {
        EffectChannels[ch].instance = inst;
        smpSetupChannel(&effectsPlayer, ch, inst, s, e.looping);
        smpStartChannel(&effectsPlayer, ch);
        return 1;
    }
    inst = smpFQ(s);
    if (inst < 0) inst = smpFindOldestInst(s);
    const int other = inst < 0 ? 0 : smpGetInstanceChannel(s, inst);
    if (other <= 0 || other >= channelCount()) {
        releaseNumber(number, true);
        return 0;
    }
    freeChannel(ch);
    if (!e.looping) {
        releaseChannelOwner(other, true);
        takeChannel(number, other, inst, true);
        smpStartChannel(&effectsPlayer, other);
    } else {
        releaseChannelOwner(other, false);
        takeChannel(number, other, inst, false);
    }
    return 1;
}

void applyRequest(SoundEmitter& e, const EffectRequest& r, bool creating) {
    if (r.flags & SFX_REQ_ENGINE) {
        // The engine count is the highest index, so count + 1 entries are copied. It is capped at
        // SFX_MAX_ENGINE_ENTRIES - 1 so that index stays inside e.engines.
        e.engineCount = std::min<std::uint8_t>(r.engineCount, SFX_MAX_ENGINE_ENTRIES - 1);
        for (int k = 0; k <= e.engineCount && r.engines; ++k) e.engines[k] = r.engines[k];
    } else if (creating) {
        e.engineCount = 0;
    }
    if (r.flags & SFX_REQ_ORIGIN) {
        for (int k = 0; k < 3; ++k) {
            e.position[k] = r.origin[k];
            e.offset[k] = r.entry ? r.entry->offset[k] : 0;
        }
    }
    e.object = r.object;
    // Emitters holding a channel get their distance from the frame instead, in step 2 of
    // UpdateSoundEmitters.
    if ((r.flags & SFX_REQ_DISTANCE) && (creating || e.list == 2)) e.distance = r.distance;
    if (r.flags & SFX_REQ_ANGLES) {
        for (int k = 0; k < 3; ++k) e.angles[k] = r.angles[k];
        // Rotation × 923 is added to the heading in 16-bit angle units, wrapping around a full
        // turn.
        if (r.flags & SFX_REQ_ROTATION)
            e.angles[1] = static_cast<std::int16_t>(static_cast<std::uint16_t>(e.angles[1]) +
                                                    static_cast<std::uint16_t>(r.rotation * 923));
    }
    e.rateOffset = r.rateOffset;
    e.volumeOffset = r.volumeOffset;
    // refreshed marks the emitter as asked for in this frame. The sweep in UpdateSoundEmitters
    // drops emitters left unrefreshed.
    e.refreshed = 1;
}

std::int16_t playRequest(EffectRequest& request, std::int16_t sound, EffectEntry& entry) {
    // The entry may live on the caller's stack: CreateEmitter copies it into the emitter.
    entry.soundNumber = sound;
    request.entry = &entry;
    return CreateEmitter(request);
}

}  // namespace

EffectEntry readEffectEntry(const std::uint8_t* b) {
    // Layout: word 0 is the sound, byte 2 the axis, byte 4 the flags, then words at 6, 8 and 10
    // and three offset words from 12. Bytes 3 and 5 are not read.
    EffectEntry e;
    e.soundNumber = le16(b);
    e.axis = b[2];
    e.flags = b[4];
    e.rollOff = le16(b + 6);
    e.baseAttenuation = le16(b + 8);
    e.range = le16(b + 10);
    for (int k = 0; k < 3; ++k) e.offset[k] = le16(b + 12 + 2 * k);
    return e;
}

// ---- loading and set-up ---------------------------------------------------------------

namespace {
void loadStart(const char* title, int first, int last) { ShowLoadStatusNoWeight(title, first, last); }
void loadProgress(int sample) { ReportLoadProgress(sample); }
}  // namespace

void LoadSoundEffects() {
    if (effectsLoaded) return;
    smpSetLoadCallbacks(loadStart, loadProgress);
    smpFailureMessage = "The sound card is in use by another application. Disabling sound effects.";
    // With DEBUG_SFX set, the player opens with search mode 0 from dosSetSearch, and the previous
    // mode is restored after. A failed open clears enabled, which turns off the other sound entry
    // points that check it.
    const bool diskOnly = std::getenv("DEBUG_SFX") != nullptr;
    const std::uint32_t search = diskOnly ? dosSetSearch(0) : 0;
    effectsPlayer.loadingTitle = "LOADING SFX";
    const int opened = smpOpenPlayer(&effectsPlayer, "sfx");
    if (diskOnly) dosSetSearch(search);
    if (!opened) {
        enabled = 0;
        return;
    }
    effectsLoaded = 1;
    SetAppSuspendCallback(SoundActivationCallback);
}

void InstallEffectHooks() {
    SuperShapeHooks.shapeSoundEvent = PlaySoundAtPoint;
    SuperShapeHooks.shapeSoundBlock = PlayShapeSound;
    SuperShapeHooks.shapeSoundBlocks = UpdateShapeSounds;
    // Block ids are looked up by name. Emitters are set up only when a SFXINFO block exists.
    EffectBlocks.info = ssGetBlockId("SFXINFO");
    EffectBlocks.flags = ssGetBlockId("SFXFLAGS");
    EffectBlocks.engines = ssGetBlockId("ENGINES");
    EffectBlocks.freqs = ssGetBlockId("SFXFREQS");
    EffectBlocks.vols = ssGetBlockId("SFXVOLS");
    EffectBlocks.pos = ssGetBlockId("SFXPOS");
    EffectBlocks.rotation = ssGetBlockId("ROTATION_SEM");
    SuperShapeHooks.soundBlockIdA = EffectBlocks.info;
    SuperShapeHooks.soundBlockIdB = EffectBlocks.flags;
    if (EffectBlocks.info) InitEmitters();
}

void freeEffectChannels() {
    std::free(EffectChannels);
    EffectChannels = nullptr;
    effectChannelCount = 0;
}

void InitEmitters() {
    if (!enabled || !effectsLoaded) return;
    // The channel records are made once, with the player's channel count at that moment. Later
    // calls only reset them.
    if (!EffectChannels) {
        EffectChannels = static_cast<EffectChannel*>(
            std::calloc(static_cast<std::size_t>(channelCount()), sizeof(EffectChannel)));
        if (!EffectChannels) FatalError("No mem for e3dCh");
        effectChannelCount = channelCount();
        static bool registered = false;
        if (!registered) registered = AddExitFunction(freeEffectChannels) == 0;
    }
    for (int ch = 1; ch < effectChannelCount; ++ch) {
        EffectChannels[ch] = EffectChannel{};
        // Each channel's handle starts as its own number, the smallest value ownedChannel accepts
        // for it.
        EffectChannels[ch].handle = static_cast<std::uint32_t>(ch);
    }
    for (int n = 0; n < SFX_EMITTERS; ++n) {
        const std::int16_t handle = SoundEmitters[n].handle;
        SoundEmitters[n] = SoundEmitter{};
        // The handle is the number plus 64 x a generation; a later flight
        // keeps the generation, so handles that shapes still hold stay stale.
        SoundEmitters[n].handle = (static_cast<std::uint16_t>(handle) & 63) == n ? handle : static_cast<std::int16_t>(n);
        // Slots 1 to SFX_EMITTERS-1 are chained into the free list, and slot 0 stays out of every
        // list.
        SoundEmitters[n].next = static_cast<std::int16_t>(n + 1 < SFX_EMITTERS ? n + 1 : 0);
    }
    SoundEmitters[0].next = 0;
    EmitterLists[0] = 1;
    EmitterLists[1] = EmitterLists[2] = EmitterLists[3] = 0;
    worldSoundsOn = 1;
    SuperShapeHooks.worldSoundsOn = 1;
    // Made once; later flights empty it, unless the table was reset for the
    // flight (then a new one is taken).
    if (emitterQueue && emitterQueue->inUse) pqClear(emitterQueue);
    else emitterQueue = pqCreate(SFX_QUEUE_NODES, nullptr);
    // Diagnostics use the brightest colour of the palette current at set-up.
    smpDiagnosticColour = BrightestPaletteEntry();
    smpSetActive(&effectsPlayer);
    emittersReady = 1;
}

// ---- emitters ---------------------------------------------------------------------------

std::int16_t CreateEmitter(const EffectRequest& r) {
    // Takes the head of the free list and moves it to list 2 without a channel;
    // UpdateSoundEmitters hands out channels later. bankSample runs before the lists change, so a
    // bad sound number stops with a fatal error before any list is touched. The result is 0 when
    // nothing can be made.
    if (!emittersReady || !playerActive() || screenCovers() || !r.entry) return 0;
    const int number = EmitterLists[0];
    if (number == 0) return 0;
    const bool engine = (r.flags & SFX_REQ_ENGINE) && r.engines;
    const EffectEntry& entry = engine ? r.engines[0] : *r.entry;
    Sample* sample = bankSample(entry.soundNumber);
    unlink(number);
    append(number, 2);
    SoundEmitter& e = SoundEmitters[number];
    const std::int16_t handle = e.handle;
    e = SoundEmitter{};
    e.handle = handle;
    e.list = 2;
    e.entry = entry;
    const int sound = entry.soundNumber;
    e.sample = sample;
    applyRequest(e, r, true);
    e.axis = e.entry.axis;
    e.entryFlags = e.entry.flags;
    e.sampleVolume = smpGetSampleVolume(&effectsPlayer, sound);
    e.nativeRate = e.sample ? smpGetNativeRate(e.sample) : 0;
    e.soundNumber = sound;
    e.pan = 0;
    e.channelHandle = 0;
    e.handle = raised(e.handle);
    // One-shot entries, and emitters without a sample, do not loop whatever the sample says.
    e.looping = (e.entryFlags & SFX_ENTRY_ONE_SHOT) || !e.sample ? 0 : e.sample->looping;
    e.trigger = r.trigger;
    e.triggerBit = r.triggerBit;
    return e.handle;
}

std::int16_t UpdateEmitter(std::int16_t handle, const EffectRequest& r) {
    // A stale handle gives 0, which the shape stores in place of its old handle.
    if (!current(handle)) return 0;
    SoundEmitter& e = SoundEmitters[static_cast<std::uint16_t>(handle) & 63];
    applyRequest(e, r, false);
    return handle;
}

void ReleaseEmitter(std::int16_t handle, int stop) {
    if (!current(handle)) return;
    releaseNumber(static_cast<std::uint16_t>(handle) & 63, stop != 0);
}

// ---- shape hooks ------------------------------------------------------------------------

void UpdateShapeSounds(std::int16_t handle, const std::uint8_t* flagsBlock, const std::uint8_t* infoBlock,
                       std::int16_t range, const std::int32_t* position, const std::int16_t* angles) {
    // Runs per shape per frame. The local area starts at the SFXFLAGS word: one switch word for up
    // to 16 entries, two for more, then one handle word per entry. With 20 entries that is 2 + 20
    // = 22 words.
    if (!worldSoundsOn || !flagsBlock || !infoBlock) return;
    std::size_t infoSize = 0;
    if (!ssFindBlock(handle, EffectBlocks.info, &infoSize) || infoSize < 2)
        FatalError("SFXINFO block of supershape %d is too short", handle);
    const int count = le16(infoBlock);
    if (count < 0 || static_cast<std::size_t>(2 + SFX_ENTRY_BYTES * count) > infoSize)
        FatalError("SFXINFO count %d runs past its block in supershape %d", count, handle);
    if (count == 0) return;
    const int switchWords = count <= 16 ? 1 : 2;
    const int flagsLocal = le16(flagsBlock);
    std::uint8_t* area = localArea(handle, flagsLocal, switchWords + count, "SFXFLAGS");
    std::uint8_t* handles = area + 2 * switchWords;

    const std::uint8_t* enginesBlock = nullptr;
    int engineCount = 0;
    EffectEntry engines[SFX_MAX_ENGINE_ENTRIES];
    std::size_t size = 0;
    if (EffectBlocks.engines && (enginesBlock = ssFindBlock(handle, EffectBlocks.engines, &size))) {
        engineCount = size >= 2 ? le16(enginesBlock) : -1;
        // The block's count is the highest engine index. A count of 2 means three entries and
        // needs 2 + 3 × SFX_ENTRY_BYTES bytes.
        if (engineCount < 0 || engineCount >= SFX_MAX_ENGINE_ENTRIES ||
            static_cast<std::size_t>(2 + SFX_ENTRY_BYTES * (engineCount + 1)) > size)
            FatalError("ENGINES count %d runs past its block in supershape %d", engineCount, handle);
        for (int k = 0; k <= engineCount; ++k) engines[k] = readEffectEntry(enginesBlock + 2 + SFX_ENTRY_BYTES * k);
    }
    // Gives the local number stored in a block's first word and the area of locals it names, or -1
    // and null when the block is absent or short.
    auto localOf = [&](std::int16_t id, int words) -> std::pair<int, std::uint8_t*> {
        if (!id) return {-1, nullptr};
        std::size_t bytes = 0;
        const std::uint8_t* block = ssFindBlock(handle, id, &bytes);
        if (!block || bytes < 2) return {-1, nullptr};
        const int local = le16(block);
        return {local, localArea(handle, local, words, "sound")};
    };
    const auto [posLocal, pos] = localOf(EffectBlocks.pos, 6);
    const auto [freqLocal, freqs] = localOf(EffectBlocks.freqs, 3);
    const auto [volLocal, vols] = localOf(EffectBlocks.vols, 3);
    const auto [rotLocal, rotation] = localOf(EffectBlocks.rotation, 3);
    (void)freqLocal;
    (void)volLocal;
    (void)rotLocal;
    // The shape's position is written into SFXPOS each frame, so that originOf finds it for
    // entries flagged to sound there.
    if (pos)
        for (int k = 0; k < 3; ++k) writeLe32(pos + 4 * k, static_cast<std::uint32_t>(position[k]));

    for (int i = 0; i < count; ++i) {
        const EffectEntry entry = readEffectEntry(infoBlock + 2 + SFX_ENTRY_BYTES * i);
        std::uint8_t& switchByte = area[i >> 3];
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << (i & 7));
        std::int16_t h = le16(handles + 2 * i);
        // A switch that is off releases and stops any emitter the entry holds.
        if (!(switchByte & bit)) {
            if (h) {
                ReleaseEmitter(h, 1);
                put16(handles + 2 * i, 0);
            }
            continue;
        }
        EffectRequest r;
        r.entry = &entry;
        // Sound number -1 marks an engine entry, whose sound is chosen from the ENGINES block by
        // facing.
        if (entry.soundNumber == -1) {
            if (!enginesBlock) FatalError("Engine sound without an ENGINES block in supershape %d", handle);
            r.flags |= SFX_REQ_ENGINE;
            r.engineCount = static_cast<std::uint8_t>(engineCount);
            r.engines = engines;
        }
        r.flags |= SFX_REQ_ORIGIN | SFX_REQ_DISTANCE | SFX_REQ_ANGLES;
        r.origin = position;
        r.distance = range;
        r.angles = angles;
        // The frequency and volume blocks have three words, so only entries 0-2 get offsets.
        if (i < 3) {
            r.rateOffset = freqs ? le16(freqs + 2 * i) : 0;
            r.volumeOffset = vols ? le16(vols + 2 * i) : 0;
        }
        // Word 2 of the rotation block names the entry it turns. Words 0 and 1 name the part
        // variable whose value sets the rotation.
        if (rotation && le16(rotation + 4) == i) {
            r.flags |= SFX_REQ_ROTATION;
            r.rotation = ssGetPartVar(handle, le16(rotation + 2), le16(rotation));
        }
        if (pos && (entry.flags & SFX_ENTRY_AT_SFXPOS)) r.object = refOf(handle, posLocal);
        r.trigger = refOf(handle, flagsLocal);
        r.triggerBit = static_cast<std::uint8_t>(i);
        const EffectEntry& first = (r.flags & SFX_REQ_ENGINE) ? engines[0] : entry;
        // Within the entry's range the emitter is made or updated. Out of range, an emitter is
        // released. Out of range with nothing playing, a one-shot's switch is cleared, so it does
        // not go off later once the shape comes in range.
        if (range < entry.range) {
            h = h ? UpdateEmitter(h, r) : CreateEmitter(r);
            put16(handles + 2 * i, h);
        } else if (h) {
            ReleaseEmitter(h, 1);
            put16(handles + 2 * i, 0);
        } else {
            const Sample* s = first.soundNumber >= 0 ? bankSample(first.soundNumber) : nullptr;
            if ((s && !s->looping) || (entry.flags & SFX_ENTRY_ONE_SHOT)) switchByte &= static_cast<std::uint8_t>(~bit);
        }
    }
}

namespace {
bool pointInReach(const std::int16_t* point, std::int32_t limit) {
    // Differences outside ±32766 coarse units are treated as out of reach before the 16-bit length
    // is taken. The limit itself is out of reach.
    const IntVector& eye = CurrentCameraRecord().EyeCoarse;
    const std::int32_t d[3] = {eye.x - point[0], eye.y - point[1], eye.z - point[2]};
    for (std::int32_t v : d)
        if (v <= -32767 || v >= 32767) return false;
    const std::int32_t length = VectorLength3DShort(static_cast<std::int16_t>(d[0]), static_cast<std::int16_t>(d[1]),
                                                    static_cast<std::int16_t>(d[2]));
    return length >= 0 && length < limit;
}
}  // namespace

void PlaySoundAtPoint(std::int16_t sound, const std::int16_t* point, std::int16_t range) {
    if (!worldSoundsOn || Paused == 1 || !pointInReach(point, SFX_POINT_RANGE)) return;
    // Coarse units become 16.16 by multiplying by 65536.
    const std::int32_t origin[3] = {point[0] * 65536, point[1] * 65536, point[2] * 65536};
    EffectRequest r;
    r.flags = SFX_REQ_ORIGIN | SFX_REQ_DISTANCE;
    r.origin = origin;
    r.distance = range;
    EffectEntry entry = pointEntry;
    playRequest(r, sound, entry);
}

void PlayShapeSound(const std::uint8_t* block, const std::int16_t* point, std::int16_t range) {
    if (!worldSoundsOn || !emittersReady || Paused == 1) return;
    const EffectEntry entry = readEffectEntry(block);
    if (!pointInReach(point, entry.range)) return;
    const std::int32_t origin[3] = {point[0] * 65536, point[1] * 65536, point[2] * 65536};
    EffectRequest r;
    r.flags = SFX_REQ_ORIGIN | SFX_REQ_DISTANCE | SFX_REQ_ANGLES;
    r.origin = origin;
    r.distance = range;
    r.angles = SsContext.angleCopy;
    r.entry = &entry;
    const std::int16_t handle = SsContext.handle;
    if (handle >= 0) {
        std::size_t bytes = 0;
        if (EffectBlocks.pos && (entry.flags & SFX_ENTRY_AT_SFXPOS)) {
            const std::uint8_t* block2 = ssFindBlock(handle, EffectBlocks.pos, &bytes);
            if (block2 && bytes >= 2) r.object = refOf(handle, le16(block2));
        }
        const std::uint8_t* rot = EffectBlocks.rotation ? ssFindBlock(handle, EffectBlocks.rotation, &bytes) : nullptr;
        if (rot && bytes >= 2) {
            // SsContext is saved around localArea, so the shape code that called this hook keeps
            // its context.
            const SuperShapeContext saved = SsContext;
            const std::uint8_t* sem = localArea(handle, le16(rot), 3, "ROTATION_SEM");
            r.flags |= SFX_REQ_ROTATION;
            r.rotation = ssGetPartVar(handle, le16(sem + 2), le16(sem));
            SsContext = saved;
        }
    }
    CreateEmitter(r);
}

void PlayDebrisSound(int sound, const std::int32_t* point) {
    if (!emittersReady || !playerActive() || Paused == 1) return;
    EffectRequest r;
    r.flags = SFX_REQ_ORIGIN;
    r.origin = point;
    EffectEntry entry = debrisEntry;
    playRequest(r, static_cast<std::int16_t>(sound), entry);
}

void PlayExplosionSound(const std::int32_t* point) {
    if (!emittersReady || !playerActive() || Paused == 1 || !soundFx()) return;
    EffectRequest r;
    r.flags = SFX_REQ_ORIGIN;
    r.origin = point;
    EffectEntry entry = explosionEntry;
    // Explosions pick one of sounds 57-62 at random.
    playRequest(r, static_cast<std::int16_t>(57 + Random15() % 6), entry);
}

namespace {
void setShapeEffect(std::int16_t handle, int effect, std::int16_t value, std::int16_t id) {
    // effect indexes the three words of the SFXFREQS or SFXVOLS area. Values outside 0-2 are
    // fatal.
    if (effect < 0 || effect > 2) FatalError("invalid ss fx idx : %hd", static_cast<short>(effect));
    // The shape redirect's instances are fakes without blocks: nothing to set.
    if (SsCallRedirect) return;
    std::size_t bytes = 0;
    const std::uint8_t* block = id ? ssFindBlock(handle, id, &bytes) : nullptr;
    if (!block || bytes < 2) return;
    put16(localArea(handle, le16(block), 3, "sound") + 2 * effect, value);
}
}  // namespace

void SetShapeEffectRate(std::int16_t handle, int effect, std::int16_t value) {
    setShapeEffect(handle, effect, value, EffectBlocks.freqs);
}

void SetShapeEffectVolume(std::int16_t handle, int effect, std::int16_t value) {
    setShapeEffect(handle, effect, value, EffectBlocks.vols);
}

void StopViewSounds() {
    if (!emittersReady) return;
    // Channels bound to these sound numbers are stopped, and their owners released.
    static const int viewSounds[] = {53, 54, 55, 56, 63, 64, 107, 108};
    for (int ch = 1; ch < channelCount(); ++ch) {
        const EffectChannel& c = EffectChannels[ch];
        if (c.state != 2) continue;
        if (std::find(std::begin(viewSounds), std::end(viewSounds), c.soundNumber) != std::end(viewSounds))
            releaseChannelOwner(ch, true);
    }
}

void StartFlybySequence(const ObjectHeader* object, int sequence) {
    if (!object || object->shape < 0) return;
    if (object->objectClass == OBJECT_PLANE) {
        const auto* plane = static_cast<const Plane*>(object);
        // Planes play the sequence only with the engine flag set and a speed over 50 after
        // dividing by MPS_TO_KNOTS. Other objects with a shape always play it.
        if (!(plane->flags & PLANE_FLAG_ENGINE_WANTED) || object->speed / MPS_TO_KNOTS <= 50.0) return;
    }
    ssRunSequence(object->shape, sequence);
}

// ---- switches and settings ------------------------------------------------------------

int EnableWorldSounds() {
    // Returns the previous state, so a caller can put it back. It does nothing unless emitters are
    // ready and effects are on.
    const int previous = worldSoundsOn;
    if (emittersReady && soundFx()) {
        worldSoundsOn = 1;
        SuperShapeHooks.worldSoundsOn = 1;
        smpSetActive(&effectsPlayer);
    }
    return previous;
}

int DisableWorldSounds() {
    const int previous = worldSoundsOn;
    worldSoundsOn = 0;
    SuperShapeHooks.worldSoundsOn = 0;
    effectsPlayer.active = 0;
    return previous;
}

void StopWorldSounds() {
    if (worldSoundsOn && emittersReady) {
        // releaseNumber moves each head to list 0, so each while loop ends when its list is empty.
        for (int list = 2; list <= 3; ++list)
            while (EmitterLists[list]) releaseNumber(EmitterLists[list], true);
    }
    DisableWorldSounds();
}

void EndEffectChannels() {
    if (soundFx() && emittersReady && effectsPlayer.channels) smpEndAll(&effectsPlayer);
}

void StopEffects() { EndEffectChannels(); }

SamplePlayer* GetEffectsPlayer() { return effectsLoaded ? &effectsPlayer : nullptr; }

void SetEffectsVolume(int value) { smpSetPlayerVolume(&effectsPlayer, value); }

int GetEffectsVolume() { return emittersReady && effectsPlayer.active ? effectsPlayer.volume : 0; }

void SetEffectChannels(int count) {
    // The count is clamped, so 1 becomes 2 and anything above SFX_MAX_CHANNELS becomes the
    // maximum.
    effectChannelsOption = std::clamp(count, 2, SFX_MAX_CHANNELS);
    // An open player keeps the channels it was opened with (its channel
    // records are allocated for them); the count is for the next start.
    if (effectsPlayer.channels) return;
    effectsPlayer.channelCount = effectChannelsOption;
    effectsPlayer.fixedChannelCount = 1;
}

// Reports the requested count when one was set, else the player's.
int GetEffectChannels() { return effectChannelsOption ? effectChannelsOption : effectsPlayer.channelCount; }

void SetSoundBoostOption(int level) { soundBoostOption = std::clamp(level, 0, 127); }
int GetSoundBoostOption() { return soundBoostOption; }

// ---- the frame ---------------------------------------------------------------------------

void UpdateSoundEmitters() {
    // Each frame sweeps out finished emitters, works out each one's volume and ranks it, pans the
    // ranked emitters, and then gives channels to the best. next is read before a release in every
    // loop, because releaseNumber moves the slot to list 0 and clears its next.
    if (!emittersReady || !playerActive() || screenCovers()) return;
    const int count = channelCount();

    // 1. Sweep out the finished.
    for (int list = 2; list <= 3; ++list) {
        for (int n = EmitterLists[list]; n;) {
            SoundEmitter& e = SoundEmitters[n];
            const int next = e.next;
            // Reservations are cleared here and added back in step 4 for each emitter served.
            if (e.sample) smpClearReservations(e.sample);
            bool finished;
            if (e.looping) {
                finished = !e.refreshed;
            } else if (list == 3) {
                const int ch = ownedChannel(e);
                finished = !ch || !smpChannelIsPlaying(&effectsPlayer, ch);
            } else {
                // A one-shot that got no channel in the frame it was asked
                // for (and that no shape keeps asking for) is dropped.
                finished = !e.refreshed;
            }
            if (finished) {
                if (!e.looping) clearTrigger(e);
                releaseNumber(n, true);
            } else {
                e.refreshed = 0;
            }
            n = next;
        }
    }

    // 2. Loudness and ranking.
    const IntVector& eye = CameraEye;
    // The camera's eye is scaled by 256 to compare with worldPosition.
    const std::int64_t camera[3] = {std::int64_t{eye.x} * 256, std::int64_t{eye.y} * 256, std::int64_t{eye.z} * 256};
    for (int list = 2; list <= 3; ++list) {
        for (int n = EmitterLists[list]; n;) {
            SoundEmitter& e = SoundEmitters[n];
            const int next = e.next;
            std::int32_t origin[3];
            originOf(e, origin);
            std::int64_t off[3];
            turned(e.angles, e.offset[0], e.offset[1], e.offset[2], off);
            double d[3];
            for (int k = 0; k < 3; ++k) {
                e.worldPosition[k] = static_cast<std::int32_t>(origin[k] + off[k]);
                // Positions wrap in 32 bits as the engine's do: the difference
                // is taken in 32 bits too, right anywhere on the map.
                d[k] = static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(camera[k]) -
                                                                     static_cast<std::uint32_t>(e.worldPosition[k])));
            }
            const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const double dist = length / 65536.0;
            // Volume goes down with distance times roll-off and with each attenuation. A point
            // sound at distance 10 with no offsets and a sample volume of 0 gives -250.
            double volume = -(e.entry.rollOff * dist) - e.entry.baseAttenuation - e.volumeOffset - e.sampleVolume;
            if (std::trunc(volume) <= SFX_QUIETEST) {
                releaseNumber(n, true);
                n = next;
                continue;
            }
            e.facing = 0;
            const int axis = e.axis <= 5 ? e.axis : 0;
            // facing is the cosine between the emitter's turned axis and the direction from
            // emitter to camera: 1 when the axis points at the camera, -1 when it points away.
            if (axis && length > 0) {
                std::int64_t a[3];
                turned(e.angles, axisVectors[axis][0], axisVectors[axis][1], axisVectors[axis][2], a);
                const double al = std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2]);
                if (al > 0) e.facing = (a[0] * d[0] + a[1] * d[1] + a[2] * d[2]) / (al * length);
            }
            if (e.engineCount > 0) {
                // When facing is 0 or more, engine entry 0 plays. When it is negative, the entry
                // index grows as the emitter turns away. With 4 engines and facing -0.6,
                // trunc(-2.4) is -2, so entry 2 plays.
                const int index = e.facing >= 0 ? 0 : std::min<int>(e.engineCount, std::abs(static_cast<int>(std::trunc(e.engineCount * e.facing))));
                const int sound = e.engines[index].soundNumber;
                Sample* s = bankSample(sound);
                if (s != e.sample) {
                    e.sample = s;
                    e.soundNumber = sound;
                    e.swapSample = 1;
                }
            }
            // An axis makes a sound 1000 quieter when facing the camera and up to 1000 louder when
            // facing away. Volumes above 0 are then capped at 0.
            if (axis) volume = std::trunc(volume - 1000.0 * e.facing);
            std::int32_t v = static_cast<std::int32_t>(std::trunc(volume));
            if (v < SFX_QUIETEST) {
                releaseNumber(n, true);
                n = next;
                continue;
            }
            if (v > 0) v = 0;
            e.volume = v;
            const std::int32_t priority = e.sample ? smpGetPriority(e.sample) : 0;
            // The key is the sample's priority times a volume of 0 or less. For example, priority
            // 3 at volume -200 gives -600.
            pqInsert(emitterQueue, priority * v, &e, false);
            // Emitters holding a channel get their distance in whole units from this frame.
            if (list == 3) e.distance = static_cast<std::int32_t>(dist);
            n = next;
        }
    }

    // 3. Pans of the queued.
    double side[3], ahead[3];
    cameraAxes(side, ahead);
    for (PQNode* node = emitterQueue->head; node; node = node->next) {
        auto* e = static_cast<SoundEmitter*>(node->data);
        double s = 0, a = 0;
        for (int k = 0; k < 3; ++k) {
            // The same 32-bit wrapped difference, taken from camera to emitter, is projected onto
            // the camera's side and ahead axes.
            const double rel = static_cast<double>(static_cast<std::int32_t>(
                static_cast<std::uint32_t>(e->worldPosition[k]) - static_cast<std::uint32_t>(camera[k])));
            s += side[k] * rel;
            a += ahead[k] * rel;
        }
        e->pan = smpPanFromDirection(s, a);
    }

    // 4. Channels to the best.
    int served = 0;
    // At most channelCount emitters are served in a frame; the rest wait for the next.
    while (served < count && pqCount(emitterQueue) > 0) {
        auto* e = static_cast<SoundEmitter*>(pqPop(emitterQueue));
        const int number = static_cast<int>(e - SoundEmitters);
        if (number < 0 || number >= SFX_EMITTERS) FatalError("Emitter o.o.r");
        // Emitters released earlier in this loop, when their channel was taken, are skipped.
        if (e->list == 0) continue;
        // An emitter that still holds its channel only has its rate, volume and pan updated, after
        // a sample swap if the engine entry changed.
        if (int ch = ownedChannel(*e)) {
            if (e->swapSample) {
                e->swapSample = 0;
                if (!reassignEmitter(number)) continue;
                ch = ownedChannel(*e);
                if (!ch) continue;
            }
            bindEmitterChannel(ch, number);
            smpSetChannelVolume(&effectsPlayer, ch, e->volume);
            SetPan(&effectsPlayer, ch, e->pan);
            smpAddReservation(e->sample);
            ++served;
            continue;
        }
        const int r = assignEmitter(number);
        const int ch = r ? ownedChannel(*e) : 0;
        if (!r || !ch) continue;
        e->swapSample = 0;
        bindEmitterChannel(ch, number);
        smpSetChannelVolume(&effectsPlayer, ch, e->volume);
        SetPan(&effectsPlayer, ch, e->pan);
        // A take-over keeps the playing instance and only stamps it. A fresh bind randomizes the
        // rate and starts the channel.
        if (r == 1) smpStampInstance(e->sample, EffectChannels[ch].instance);
        if (r == 2) {
            randomizeEmitterRate(number);
            smpStartChannel(&effectsPlayer, ch);
        }
        smpAddReservation(e->sample);
        // The emitter joins list 3, where the sweep next frame checks whether its channel still
        // plays.
        unlink(number);
        append(number, 3);
        ++served;
    }
    // Emitters left in the queue lose nothing: they stay in their lists and are ranked again next
    // frame.
    pqClear(emitterQueue);
}

// ---- diagnostics -------------------------------------------------------------------------

void ShowSoundPage() {
    // The left column lists emitters holding a channel: sound, distance, volume and pan. The right
    // column lists channels: owner, instance, state and rate.
    if (!emittersReady || !CurrentDrawTable || !CurrentDrawTable->printText6) return;
    const std::uint8_t colour = smpDiagnosticColour;
    char line[64];
    const int bottom = 200;
    int y = 15;
    for (int n = EmitterLists[3]; n && y < bottom; n = SoundEmitters[n].next, y += 10) {
        const SoundEmitter& e = SoundEmitters[n];
        std::snprintf(line, sizeof line, "%3d %4d %d %d", static_cast<int>(e.soundNumber), static_cast<int>(e.distance),
                      static_cast<int>(e.volume), static_cast<int>(e.pan));
        CurrentDrawTable->printText6(colour, 10, y, line);
    }
    y = 0;
    for (int ch = 1; ch < channelCount() && y < bottom; ++ch, y += 10) {
        std::uint32_t rate = 0;
        getSampleRate(&effectsPlayer, ch, &rate);
        const EffectChannel& c = EffectChannels[ch];
        std::snprintf(line, sizeof line, "%5d %02d %d %d", static_cast<int>(c.emitter), static_cast<int>(c.instance),
                      static_cast<int>(c.state), static_cast<int>(rate));
        CurrentDrawTable->printText6(colour, 140, y, line);
    }
    smpShowChannels(&effectsPlayer, 240, 0);
}

void resetEffectsForTests() {
    // Puts the player, emitters, lists, block ids and options back to their starting values. The
    // queue is forgotten, so the next InitEmitters makes a new one.
    freeEffectChannels();
    effectsPlayer = SamplePlayer{};
    for (SoundEmitter& e : SoundEmitters) e = SoundEmitter{};
    for (std::int16_t& head : EmitterLists) head = 0;
    emittersReady = worldSoundsOn = effectsLoaded = 0;
    SuperShapeHooks.worldSoundsOn = 0;
    EffectBlocks = {};
    emitterQueue = nullptr;
    soundBoostOption = 64;
    effectChannelsOption = 0;
}
