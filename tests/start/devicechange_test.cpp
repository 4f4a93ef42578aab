// The main window's disc-change messages: a disc that arrives while music is
// on gets its play tried up to four times and the CD thread resumed; a disc
// removed pauses the thread, keeping its track.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/datapath.h"
#include "platform/audio.h"
#include "platform/cdaudio.h"
#include "platform/system.h"
#include "platform/window.h"
#include "sound/cdaudio.h"
#include "start/mainwnd.h"
#include "tests/support/workdir.h"

namespace {

namespace fs = std::filesystem;

// The CD thread is held in its first wait until the test lets it go; it says
// when it is there.
plat::Event* release = nullptr;
plat::Event* reached = nullptr;
CdWaitResult heldWait(std::uint32_t) {
    reached->set();
    release->wait();
    return CdWaitResult::Interrupted;
}

TEST(DeviceChange, ADiscArrivingResumesTheCdThreadAndARemovalPausesIt) {
    const fs::path base = testWorkDir("devicechange");
    fs::create_directories(base / "cd");
    for (const char* name : {"track01.raw", "track02.raw"}) {
        std::ofstream(base / "cd" / name, std::ios::binary).close();
        fs::resize_file(base / "cd" / name, 20ull * plat::CD_RATE * 4);
    }
    setenv("KBT", base.c_str(), 1);
    resetBaseDir();
    plat::audioOpen(plat::AudioDevice::Manual);
    ASSERT_EQ(InitCD(), 2);
    plat::Event held(true, false), there(true, false);
    release = &held;
    reached = &there;
    CdThreadWait = heldWait;
    CdMusicOn = 1;
    StartCdThread(1);
    // The thread has played the track and waits in the held wait, so no play
    // of its own can meet the disc's removal below (a failed play ends it).
    ASSERT_TRUE(there.waitFor(10000));
    PauseCdThread(1);
    ASSERT_EQ(CdThreadSuspended.load(), 1);

    EXPECT_EQ(OnDeviceChange(plat::DBT_DEVICEARRIVAL, 1), 1);
    EXPECT_EQ(CdState, 3) << "up to four tries after the disc comes";
    EXPECT_EQ(CdThreadSuspended.load(), 0) << "the thread resumes";

    fs::rename(base / "cd", base / "cd-out");  // the disc leaves the drive
    EXPECT_EQ(OnDeviceChange(plat::DBT_DEVICEREMOVECOMPLETE, 1), 1);
    EXPECT_EQ(CdThreadSuspended.load(), 1);

    CdMusicOn = 0;
    fs::rename(base / "cd-out", base / "cd");
    EXPECT_EQ(OnDeviceChange(plat::DBT_DEVICEARRIVAL, 1), 1);
    EXPECT_EQ(CdThreadSuspended.load(), 1) << "music off: the arrival does nothing";

    // Stopped as the game stops it, then let out of the held wait.
    StopCdThread();
    held.set();
    EXPECT_EQ(WaitForCdThreadEnd(10000), 1);
    resetCdForTests();
    plat::audioClose();
    fs::remove_all(base);
    unsetenv("KBT");
    resetBaseDir();
}

}  // namespace
