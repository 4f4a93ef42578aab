/*
 * Implements the test backend. Each operation looks up a device in the shared devices() list by
 * handle, which is simply the device's index, then acts on the flags and counters that tests set
 * and read. Tests call install, add devices, exercise the code under test, then uninstall. Polling
 * a detached device marks it unplugged and unacquired, and the next successful acquire kills its
 * effects and turns autocentre back on.
 */
#include "platform/joystick_fake.h"

#include <cstdio>

namespace plat::fakejoy {

namespace {

// A handle resolves only while its device is open, so closed or out-of-range handles give null,
// and each operation below then returns Failed, false or -1.
Device* device(int handle) {
    auto& list = devices();
    if (handle < 0 || handle >= static_cast<int>(list.size()) || !list[handle].open) return nullptr;
    return &list[handle];
}

// Effect ids index the device's effect vector. A released effect stays in place with alive false,
// so ids are never reused and a released id resolves to null.
Effect* effect(int handle, int id) {
    Device* d = device(handle);
    if (!d || id < 0 || id >= static_cast<int>(d->effects.size()) || !d->effects[id].alive) return nullptr;
    return &d->effects[id];
}

int count() { return static_cast<int>(devices().size()); }

bool info(int index, JoyDeviceInfo* out) {
    if (index < 0 || index >= count() || !out) return false;
    *out = devices()[index].info;
    return true;
}

int open(int index) {
    if (index < 0 || index >= count()) return -1;
    Device& d = devices()[index];
    // A second open of the same index returns -1 until close.
    if (d.openFails || d.open) return -1;
    d.open = true;
    d.acquired = false;
    // The handle is the index: the third device added opens as 2.
    return index;
}

void close(int handle) {
    if (Device* d = device(handle)) d->open = false;
}

JoyResult poll(int handle, JoyState* state) {
    Device* d = device(handle);
    if (!d) return JoyResult::Failed;
    ++d->polls;
    // The attached check comes first, so a removed device reports InputLost rather than
    // NotAcquired.
    if (!d->attached) {
        d->wasUnplugged = true;
        d->acquired = false;
        return JoyResult::InputLost;
    }
    if (!d->acquired) return JoyResult::NotAcquired;
    // pollFailure is reported only once acquired, and the state is left untouched on every
    // failure.
    if (d->pollFailure != JoyResult::Ok) return d->pollFailure;
    *state = d->state;
    return JoyResult::Ok;
}

JoyResult acquire(int handle) {
    Device* d = device(handle);
    if (!d) return JoyResult::Failed;
    if (!d->attached) return JoyResult::InputLost;
    // Reacquiring after an unplug acts like a fresh device: every effect dies and autocentre is
    // back on.
    if (d->wasUnplugged) {
        for (Effect& e : d->effects) e.alive = false;
        d->autocentre = true;
        d->wasUnplugged = false;
    }
    d->acquired = true;
    return JoyResult::Ok;
}

bool range(int handle, int axis, std::int32_t* minimum, std::int32_t* maximum) {
    Device* d = device(handle);
    if (!d || axis < 0 || axis > 3 || !d->info.axes[axis]) return false;
    *minimum = d->minimum[axis];
    *maximum = d->maximum[axis];
    return true;
}

JoyResult setAutocentre(int handle, bool on) {
    Device* d = device(handle);
    if (!d || d->autocentreFails) return JoyResult::Failed;
    d->autocentre = on;
    ++d->autocentreWrites;
    return JoyResult::Ok;
}

int createEffect(int handle, const EffectParams& params) {
    Device* d = device(handle);
    if (!d || !d->info.forceFeedback) return -1;
    Effect e;
    e.params = params;
    // A spring copies its coefficient into both directions of X and Y: coefficient 5000 gives 5000
    // for positive and negative on each axis.
    if (params.kind == EffectKind::Spring)
        for (int axis = 0; axis < 2; ++axis) e.condition.positive[axis] = e.condition.negative[axis] = params.parameters[0];
    d->effects.push_back(e);
    return static_cast<int>(d->effects.size()) - 1;
}

JoyResult getCondition(int handle, int id, ConditionCoefficients* out) {
    Device* d = device(handle);
    Effect* e = effect(handle, id);
    if (!e || d->getConditionFails) return JoyResult::Failed;
    *out = e->condition;
    return JoyResult::Ok;
}

JoyResult setCondition(int handle, int id, const ConditionCoefficients& c, bool start) {
    Effect* e = effect(handle, id);
    if (!e) return JoyResult::Failed;
    e->condition = c;
    ++e->conditionWrites;
    if (start) {
        e->playing = true;
        ++e->starts;
    }
    return JoyResult::Ok;
}

// Iterations are ignored, and each start counts once.
JoyResult startEffect(int handle, int id, int) {
    Effect* e = effect(handle, id);
    if (!e) return JoyResult::Failed;
    e->playing = true;
    ++e->starts;
    return JoyResult::Ok;
}

JoyResult stopEffect(int handle, int id) {
    Effect* e = effect(handle, id);
    if (!e) return JoyResult::Failed;
    e->playing = false;
    ++e->stops;
    return JoyResult::Ok;
}

void releaseEffect(int handle, int id) {
    if (Effect* e = effect(handle, id)) e->alive = false;
}

// The order follows JoystickBackend's members.
const JoystickBackend fakeBackend = {count,       info,         open,         close,        poll,
                                     acquire,     range,        setAutocentre, createEffect, getCondition,
                                     setCondition, startEffect, stopEffect,   releaseEffect};

}  // namespace

std::vector<Device>& devices() {
    static std::vector<Device> list;
    return list;
}

void install() {
    devices().clear();
    setJoystickBackend(&fakeBackend);
}

void uninstall() { setJoystickBackend(nullptr); }

Device& add(const char* name, bool z, bool rz, bool hat, bool forceFeedback) {
    Device d;
    // A longer name is cut to 63 characters plus the terminator.
    std::snprintf(d.info.name, sizeof d.info.name, "%s", name);
    d.info.axes[JOY_AXIS_X] = d.info.axes[JOY_AXIS_Y] = true;
    d.info.axes[JOY_AXIS_Z] = z;
    d.info.axes[JOY_AXIS_RZ] = rz;
    d.info.buttons = 4;
    d.info.hats = hat ? 1 : 0;
    d.info.forceFeedback = forceFeedback;
    // X and Y start centred at 32767, while Z and Rz start at 0.
    d.state.axes[0] = d.state.axes[1] = 32767;
    devices().push_back(d);
    // The reference stays valid only until the next add or install, since push_back may move the
    // elements.
    return devices().back();
}

}  // namespace plat::fakejoy
