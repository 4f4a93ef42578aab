// Data paths: the base directory from KBT, the path builders, the search in
// the q71data tree, and splitting and joining of path parts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/files.h"
#include "platform/paths.h"
#include "tests/support/fatal_throw.h"

namespace fs = std::filesystem;

namespace {

// Each test works in its own folder under the build tree's test-tmp, named after the test, and
// starts with KBT unset and no archives or open files, so the base directory falls back to the
// program's folder.
class DataPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        dir_ = fs::path(Q71_BINARY_DIR) / "test-tmp" /
               (std::string("datapath-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // dosShutdown and CloseAllFiles drop any archives and file slots an earlier test left
        // open.
        dosShutdown();
        CloseAllFiles();
        unsetBase();
    }
    void TearDown() override {
        // The working directory is restored before the folder is removed, since the FindDataFile
        // test moves into it.
        fs::current_path(previous_);
        unsetBase();
        fs::remove_all(dir_);
    }
    // resetBaseDir must follow every change of KBT, because a KBT once seen is remembered and a
    // later value would be ignored.
    static void setBase(const std::string& value) {
        ::setenv("KBT", value.c_str(), 1);
        resetBaseDir();
    }
    static void unsetBase() {
        ::unsetenv("KBT");
        resetBaseDir();
    }
    static void touch(const fs::path& path, const char* text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path dir_, previous_;
};

TEST_F(DataPathTest, WithoutKbtTheBaseIsTheProgramFolder) {
    // The program's folder, read from the running executable's /proc link with symbolic links
    // resolved.
    const std::string folder = fs::canonical("/proc/self/exe").parent_path().string();
    // A null entry leaves KBT unset; an empty KBT must give the same base as no KBT at all.
    for (const char* kbt : {static_cast<const char*>(nullptr), ""}) {
        if (kbt) setBase(kbt);
        char out[DataPathMax];
        ASSERT_TRUE(GetBaseDir(out));
        EXPECT_EQ(std::string(out), folder);
        MakeBasePath(out, "kbt.dat");
        EXPECT_EQ(std::string(out), folder + "\\kbt.dat");
        // The relative part is written with backslashes and in lower case, while the base keeps
        // its own case.
        MakeBasePath(out, "\\Lev\\A.TXT");
        EXPECT_EQ(std::string(out), folder + "\\lev\\a.txt");
        // Not the root's /lev/coll.dat: the folder's own.
        MakeDataPath("\\lev\\", "coll", "dat", out);
        EXPECT_EQ(std::string(out), folder + "\\lev\\coll.dat");
        // With false, hostPath gives the slash-separated form the host file system opens.
        EXPECT_EQ(plat::hostPath(out, false), folder + "/lev/coll.dat");
    }
}

TEST_F(DataPathTest, BasePathsNeverResolveOutsideTheBase) {
    const std::string programFolder = fs::canonical("/proc/self/exe").parent_path().string();
    const std::string named = (dir_ / "Base").string();
    fs::create_directories(dir_ / "Base" / "lev");
    // Leading separators, either kind, doubled, or none: always below the base.
    // Climbing with ".." stops at the base.
    const char* relatives[] = {"\\lev\\coll.dat", "lev\\coll.dat", "/lev/coll.dat", "\\\\lev", "kbt.dat",
                               "..\\..\\etc\\passwd", "\\lev\\..\\..\\..\\x", "/../../x", "lev/./../../x"};
    // Checked twice: first with the program folder as base, then with a named base under the
    // scratch folder.
    for (const std::string& base : {programFolder, named}) {
        if (base == named) setBase(named);
        // The trailing slash keeps a sibling such as Base2 from passing as inside Base.
        const std::string inside = base + "/";
        for (const char* relative : relatives) {
            char out[DataPathMax];
            ASSERT_TRUE(MakeBasePath(out, relative));
            // Judged on the host path with its dots resolved, as the file system would.
            std::string host = fs::path(plat::hostPath(out, false)).lexically_normal().string();
            EXPECT_EQ(host.compare(0, inside.size(), inside), 0) << relative << " -> " << out << " -> " << host;
            ASSERT_TRUE(MakeDataPath(relative, "name", "ext", out));
            host = fs::path(plat::hostPath(out, false)).lexically_normal().string();
            EXPECT_EQ(host.compare(0, inside.size(), inside), 0) << relative << " -> " << out << " -> " << host;
        }
    }
}

// A ".." inside the base takes back the folder before it, as a package file
// naming its neighbour ("..\\a2a2.pyl") expects; "." goes.
TEST_F(DataPathTest, DotsInsideTheBaseResolveAsFolders) {
    // The base is only text here; it need not exist, since these builders compose strings without
    // touching the disk.
    setBase("/games/q71");
    const struct {
        const char* relative;
        const char* based;
    } cases[] = {
        {"\\q71data\\packages\\..\\a2a2.pyl", "/games/q71\\q71data\\a2a2.pyl"},
        {"lev\\.\\coll.dat", "/games/q71\\lev\\coll.dat"},
        {"lev\\sub\\..", "/games/q71\\lev\\"},
        {"..\\kbt.dat", "/games/q71\\kbt.dat"},
    };
    for (const auto& c : cases) {
        char out[DataPathMax];
        ASSERT_TRUE(MakeBasePath(out, c.relative));
        EXPECT_STREQ(out, c.based) << c.relative;
    }
    char out[DataPathMax];
    // The name itself may carry a "..", which takes back the packages folder given in the
    // directory argument.
    ASSERT_TRUE(MakeDataPath("\\q71data\\packages\\", "..\\a2a2", "pyl", out));
    EXPECT_STREQ(out, "/games/q71\\q71data\\a2a2.pyl");
}

TEST_F(DataPathTest, KbtIsUsedWithItsOwnCase) {
    const struct {
        const char* kbt;
        const char* relative;
        const char* based;
    } cases[] = {
        {"C:\\Games\\Sim", "\\lev\\A.TXT", "C:\\Games\\Sim\\lev\\a.txt"},  // one separator
        {"C:\\Games\\Sim", "kbt.dat", "C:\\Games\\Sim\\kbt.dat"},
        {"/home/Ann/Games", "3\\", "/home/Ann/Games\\3\\"},
        {"/home/Ann/Games", "\\\\x", "/home/Ann/Games\\\\x"},  // only one leading "\" goes
    };
    for (const auto& c : cases) {
        // Each case sets KBT anew and resets, so the remembered base is replaced.
        setBase(c.kbt);
        char out[DataPathMax];
        GetBaseDir(out);
        EXPECT_STREQ(out, c.kbt);
        MakeBasePath(out, c.relative);
        EXPECT_STREQ(out, c.based) << c.kbt << " + " << c.relative;
    }
}

TEST_F(DataPathTest, KbtIsRememberedOnceSeenAndLookedForUntilThen) {
    char out[DataPathMax];
    // With KBT unset the program folder is returned but nothing is remembered, so a KBT set
    // afterwards without resetBaseDir still takes effect; once /first is seen, /second is ignored.
    GetBaseDir(out);
    EXPECT_EQ(std::string(out), fs::canonical("/proc/self/exe").parent_path().string());
    ::setenv("KBT", "/first", 1);  // no reset: an unset KBT is looked for again
    GetBaseDir(out);
    EXPECT_STREQ(out, "/first");
    ::setenv("KBT", "/second", 1);
    GetBaseDir(out);
    EXPECT_STREQ(out, "/first");
}

TEST_F(DataPathTest, MakeDataPathAddsTheExtensionOnlyWhenGiven) {
    setBase("/Data");
    const struct {
        const char* directory;
        const char* name;
        const char* extension;
        const char* path;
    } cases[] = {
        {"\\lev\\", "redsea", "", "/Data\\lev\\redsea"},
        {"\\lev\\", "redsea", "env", "/Data\\lev\\redsea.env"},
        {"\\colours\\", "Day", "col", "/Data\\colours\\Day.col"},
        {"", "x", nullptr, "/Data\\x"},  // inside the base, not beside it
    };
    // A null extension acts like an empty one, and an empty directory still puts the name inside
    // the base.
    for (const auto& c : cases) {
        char out[DataPathMax];
        MakeDataPath(c.directory, c.name, c.extension, out);
        EXPECT_STREQ(out, c.path);
    }
}

// SplitPath rewrites the path in place with slashes turned into backslashes, then splits at the
// drive colon, the last backslash and the last dot; a name starting with a dot is all extension.
TEST_F(DataPathTest, SplitPathTable) {
    const struct {
        const char* path;
        const char* written;
        const char* drive;
        const char* directory;
        const char* name;
        const char* extension;
    } cases[] = {
        {"c:/a/b.c/name.ext.gz", "c:\\a\\b.c\\name.ext.gz", "c:", "\\a\\b.c\\", "name.ext", ".gz"},
        {"name", "name", "", "", "name", ""},
        {"dir\\", "dir\\", "", "dir\\", "", ""},
        {".profile", ".profile", "", "", "", ".profile"},
        {"c:x.y", "c:x.y", "c:", "", "x", ".y"},
        {"c:a:b", "c:a:b", "c:", "a:", "b", ""},  // no "\" in the rest: up to its first ":"
        {"", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        char path[DataPathMax], drive[DataPathMax], directory[DataPathMax], name[DataPathMax], extension[DataPathMax];
        std::strcpy(path, c.path);
        SplitPath(path, drive, directory, name, extension);
        EXPECT_STREQ(path, c.written) << c.path;
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(directory, c.directory) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(extension, c.extension) << c.path;
    }
    // Null part pointers are skipped; only the name is wanted here.
    char path[] = "c:/a/b.c";
    char name[DataPathMax];
    SplitPath(path, nullptr, nullptr, name, nullptr);
    EXPECT_STREQ(name, "b");
}

// MakePath adds a colon after a bare drive letter, a backslash after a directory lacking one and a
// dot before a bare extension, turning slashes into backslashes.
TEST_F(DataPathTest, MakePathTable) {
    const struct {
        const char* drive;
        const char* directory;
        const char* name;
        const char* extension;
        const char* path;
    } cases[] = {
        {"c", "a/b", "n", "x", "c:a\\b\\n.x"},
        {"c:", "\\a\\", "n", ".x", "c:\\a\\n.x"},
        {nullptr, "a", "n", nullptr, "a\\n"},
        {"", "", "", "x", ""},        // an extension without a name is not written
        {"d", nullptr, nullptr, nullptr, "d:"},
        {nullptr, "/", "n", "", "\\n"},
    };
    for (const auto& c : cases) {
        char out[DataPathMax];
        MakePath(out, c.drive, c.directory, c.name, c.extension);
        EXPECT_STREQ(out, c.path);
    }
}

TEST_F(DataPathTest, BuildersNeverPassTheirBuffer) {
    // This base is 27 characters, longer than the 16-byte buffer.
    setBase("/a/very/long/base/directory");
    char small[16];
    // Filled with Z so an unterminated result would show.
    std::memset(small, 'Z', sizeof small);
    EXPECT_FALSE(MakeBasePath(small, "\\lev\\a.txt"));
    // Cut to 15 characters plus the terminator, and the call reports false.
    EXPECT_STREQ(small, "/a/very/long/ba");
    EXPECT_FALSE(MakeDataPath("\\lev\\", "name", "ext", small));
    EXPECT_EQ(std::strlen(small), sizeof small - 1);
    EXPECT_FALSE(MakePath(small, "c", "directory", "filename", "ext"));
    EXPECT_STREQ(small, "c:directory\\fil");
    // GetBaseDir fails the same way when the base is longer than the buffer; a path that fits
    // still succeeds.
    EXPECT_FALSE(GetBaseDir(small));
    EXPECT_TRUE(MakePath(small, "c", "d", "n", "e"));

    // The parts of a path longer than a part buffer are cut to DataPathMax.
    std::string longPath = "c:\\" + std::string(400, 'd') + "\\" + std::string(300, 'n') + ".e";
    char directory[DataPathMax], name[DataPathMax], extension[DataPathMax];
    // No drive buffer is passed; the 400-character directory and 300-character name each overflow
    // their part buffer.
    SplitPath(longPath.data(), nullptr, directory, name, extension);
    EXPECT_EQ(std::strlen(directory), DataPathMax - 1);
    EXPECT_EQ(std::strlen(name), DataPathMax - 1);
    EXPECT_STREQ(extension, ".e");

    // An input longer than a path is cut too, and said so, even where the
    // caller's buffer could have held more.
    unsetBase();
    // Longer than DataPathMax though the 2 * DataPathMax buffer could hold it: the input limit
    // alone makes both calls fail.
    const std::string longRelative(DataPathMax + 40, 'r');
    char wide[2 * DataPathMax];
    EXPECT_FALSE(MakeBasePath(wide, longRelative.c_str()));
    EXPECT_FALSE(MakeDataPath("\\", longRelative.c_str(), "", wide));
}

// Only the working directory holds here.txt and empty.txt; only the base holds there.txt.
TEST_F(DataPathTest, FindDataFileTriesTheCurrentDirectoryThenTheBase) {
    fs::path work = dir_ / "work", base = dir_ / "Base";
    touch(work / "q71data" / "here.txt", "1");
    touch(base / "q71data" / "there.txt", "2");
    // An empty file is treated as absent.
    touch(work / "q71data" / "empty.txt", "");
    fs::current_path(work);

    EXPECT_STREQ(FindDataFile("here.txt"), "q71data\\here.txt");
    // KBT is unset, so the base is the program folder, which has no there.txt: the search ends in
    // a fatal error.
    EXPECT_FATAL(FindDataFile("there.txt"), "Unable to find file there.txt in q71data directory");
    setBase(base.string());
    // The current directory is still tried first, and a hit there is returned as a relative path.
    EXPECT_STREQ(FindDataFile("here.txt"), "q71data\\here.txt");
    EXPECT_EQ(std::string(FindDataFile("there.txt")), base.string() + "\\q71data\\there.txt");
    EXPECT_FATAL(FindDataFile("empty.txt"), "Unable to find file empty.txt in q71data directory");
    // A name that cannot fit the result buffer is not found, never cut.
    std::string longName(FindDataFileMax, 'h');
    // The q71data prefix added to FindDataFileMax characters cannot fit the result buffer.
    EXPECT_FATAL(FindDataFile(longName.c_str()), "Unable to find file " + longName + " in q71data directory");
}

}  // namespace
