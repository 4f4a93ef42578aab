// Sound fonts and the CD entry points.
#include "sound/soundfont.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/dosfile.h"
#include "core/fatal.h"
#include "platform/midi.h"

// Set to 1 only after request 204 succeeds, and cleared only by resetSoundFontsForTests:
// CloseAweManager leaves it at 1, so a later LoadSoundFont after reopening returns 1 without
// sending anything.
std::uint8_t SoundFontLoaded = 0;

namespace {

bool managerOpen = false;
// Stays false when AddExitFunction returns nonzero, so the next successful open tries to register
// CloseAweManager again; once true it is never registered twice.
bool exitRegistered = false;
// The handle written by request 101 in OpenAweManager; every later request goes to it.
std::uint32_t device = 0;

// Without "AWED" in the environment failures are silent (0); with it each stops the program.
int fail(const char* message) {
    if (std::getenv("AWED")) FatalError("%s", message);
    return 0;
}

std::int32_t request(std::int32_t number, std::uintptr_t p1, std::uintptr_t p2) {
    return plat::aweManager(device, number, p1, p2);
}

}  // namespace

int OpenAweManager() {
    if (managerOpen) return 1;
    // The manager is our platform's, always present: the library steps cannot fail.
    std::uint16_t count = 0;
    // Device 0 writes a count into this 16-bit local; a nonzero answer or a count of zero fails
    // before anything is opened.
    if (plat::aweManager(0, 104, reinterpret_cast<std::uintptr_t>(&count), 0) != 0 || count == 0)
        return fail("couldn't get awe h/ware");
    // Opens index count - 1, so a count of 3 asks for 2.
    if (plat::aweManager(0, 101, reinterpret_cast<std::uintptr_t>(&device), static_cast<std::uintptr_t>(count - 1)) != 0)
        return fail("couldn't get open h/ware");
    managerOpen = true;
    if (!exitRegistered) exitRegistered = AddExitFunction(CloseAweManager) == 0;
    return 1;
}

int LoadSoundFont(const char* name) {
    if (!managerOpen) return 0;
    if (SoundFontLoaded) return 1;
    // Sends the same request CloseAweManager sends first, before bank 1 is loaded.
    request(205, 1, 0);
    // The length comes from strlen, so name must end in a NUL.
    plat::AweLoadBlock block{static_cast<std::uint32_t>(std::strlen(name)), name, 0};
    if (request(204, 1, reinterpret_cast<std::uintptr_t>(&block)) != 0) return fail("couldn't get load sound font");
    SoundFontLoaded = 1;
    return 1;
}

int GetAweMemory(std::uint32_t* total, std::uint32_t* available) {
    if (!managerOpen) return 0;
    // Both values the manager writes are doubled before return, so a reported 262144 becomes
    // 524288.
    if (request(308, reinterpret_cast<std::uintptr_t>(total), reinterpret_cast<std::uintptr_t>(available)) != 0)
        return fail("couldn't get RAM size");
    *total *= 2;
    *available *= 2;
    return 1;
}

int QueryAweBank(char* name, std::uint32_t size) {
    // The manager's answers are 0 on success, so this 1 reads as a failed query while the manager
    // is closed.
    if (!managerOpen) return 1;
    plat::AweQueryBlock block{size, name};
    return request(306, 1, reinterpret_cast<std::uintptr_t>(&block));
}

void CloseAweManager() {
    if (!managerOpen) return;
    request(205, 1, 0);
    request(102, 0, 0);
    managerOpen = false;
}

int GetSoundFontSize(const char* name, std::uint32_t* size) {
    *size = dosFileSize(name);
    // A size of 0 counts as missing; this is fatal whether or not AWED is set, so the function
    // only ever returns 1.
    if (*size == 0) FatalError("Can't find file %s", name);
    return 1;
}

void LoadSoundFontBank() {
    if (!OpenAweManager()) return;
    // LoadSoundFont returns 1 at once when a bank is already loaded, so the first name ends the
    // loop; without AWED a failed load returns 0 and the next name is tried.
    for (const char* name : {"mrq3.sf2", "mrq31meg.sf2", "mrq3512.sf2"})
        if (LoadSoundFont(name)) return;
    CloseAweManager();
}

void resetSoundFontsForTests() {
    CloseAweManager();
    SoundFontLoaded = 0;
    device = 0;
    plat::aweResetForTests();
}
