// The single-instance lock: where it lives, and that a lock path someone else
// could take or block first stops start-up instead of being shared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

const char* const LOCK_NAME = "KbT Q71PLK";
const char* const LOCK_FILE = "KbT_Q71PLK.lock";

unsigned modeOf(const fs::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0xFFFFu;
}

// Gives each test its own runtime and state directories; restores both afterwards.
class InstanceLock : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(Q71_BINARY_DIR) / "test-lock" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        fs::create_directories(root_);
        save("XDG_RUNTIME_DIR", runtime_);
        save("XDG_STATE_HOME", state_);
        ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    }
    void TearDown() override {
        plat::releaseInstanceLock();
        restore("XDG_RUNTIME_DIR", runtime_);
        restore("XDG_STATE_HOME", state_);
        fs::remove_all(root_);
    }

    struct Saved {
        bool had = false;
        std::string value;
    };
    static void save(const char* name, Saved& saved) {
        const char* value = std::getenv(name);
        saved.had = value != nullptr;
        if (value) saved.value = value;
    }
    static void restore(const char* name, const Saved& saved) {
        if (saved.had) {
            ::setenv(name, saved.value.c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    fs::path root_;
    Saved runtime_;
    Saved state_;
};

}  // namespace

TEST_F(InstanceLock, OnlyAPrivateRegularLockFileIsTrusted) {
    // A fresh runtime directory: the lock directory is made private to the player.
    ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    fs::create_directories(root_ / "run");
    const fs::path dir = root_ / "run" / "q71";
    EXPECT_EQ(plat::runtimeDirectory(), dir.string());
    ASSERT_EQ(plat::takeInstanceLock(LOCK_NAME), plat::InstanceLockResult::Taken);
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(modeOf(dir / LOCK_FILE), 0600u);
    EXPECT_EQ(plat::takeInstanceLock(LOCK_NAME), plat::InstanceLockResult::HeldElsewhere)
        << "a second holder of the same lock is a second instance";
    plat::releaseInstanceLock();

    // Each setup below let another user hold the lock first, or let two
    // instances run together; now each is refused with the reason.
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir)> prepare;
        const char* kind;    // "directory" names the lock directory, else the lock file's path
        const char* reason;  // expected, after the path
        bool needsRoot;
    };
    const Case cases[] = {
        {"a directory in place of the lock file", [](const fs::path& d) { fs::create_directory(d / LOCK_FILE); },
         "path", " is not a regular file", false},
        {"a FIFO in place of the lock file", [](const fs::path& d) { ::mkfifo((d / LOCK_FILE).c_str(), 0600); },
         "path", " is not a regular file", false},
        {"a link in place of the lock file",
         [](const fs::path& d) {
             std::ofstream(d.parent_path() / "elsewhere") << "";
             fs::create_symlink(d.parent_path() / "elsewhere", d / LOCK_FILE);
         },
         "path", " is not a regular file", false},
        {"a lock file others can open",
         [](const fs::path& d) {
             std::ofstream(d / LOCK_FILE) << "";
             ::chmod((d / LOCK_FILE).c_str(), 0644);
         },
         "file", " is open to other users", false},
        {"a lock directory others can write", [](const fs::path& d) { ::chmod(d.c_str(), 0777); },
         "directory", " can be written by other users", false},
        {"a lock directory of another user", [](const fs::path& d) { (void)::chown(d.c_str(), 65534, 65534); },
         "directory", " is owned by another user", true},
        {"a file in place of the lock directory",
         [](const fs::path& d) {
             fs::remove(d);
             std::ofstream(d) << "";
         },
         "directory", " is not a directory", false},
    };
    int row = 0;
    for (const Case& c : cases) {
        // Only root can give a directory to another user.
        if (c.needsRoot && ::geteuid() != 0) continue;
        const fs::path run = root_ / ("row" + std::to_string(row++));
        const fs::path d = run / "q71";
        fs::create_directories(d);
        ::chmod(d.c_str(), 0700);
        c.prepare(d);
        ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        std::string reason;
        EXPECT_EQ(plat::takeInstanceLock(LOCK_NAME, &reason), plat::InstanceLockResult::Unsafe) << c.what;
        const bool aboutDirectory = std::string(c.kind) == "directory";
        EXPECT_EQ(reason, std::string("the lock ") + c.kind + " " + (aboutDirectory ? d : d / LOCK_FILE).string() + c.reason)
            << c.what;
    }

    // Without a usable runtime directory the lock lives in the state directory,
    // made private to the player as well.
    const std::string missing = (root_ / "no_such_run").string(), file = (root_ / "run_file").string();
    std::ofstream(file) << "";
    for (const char* value : {static_cast<const char*>(nullptr), "relative/run", missing.c_str(), file.c_str()}) {
        if (value) {
            ::setenv("XDG_RUNTIME_DIR", value, 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        const fs::path state = root_ / "state" / "q71";
        EXPECT_EQ(plat::runtimeDirectory(), state.string());
        ASSERT_EQ(plat::takeInstanceLock(LOCK_NAME), plat::InstanceLockResult::Taken);
        EXPECT_EQ(modeOf(state), 0700u);
        EXPECT_TRUE(fs::is_regular_file(state / LOCK_FILE));
        plat::releaseInstanceLock();
    }
}
