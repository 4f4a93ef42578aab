// Fuzzes the collision data reader on untrusted "\lev\coll.dat" files served
// from memory: every fault is fatal; nothing may read or write outside the
// explosion records, the debris rows or the look-ups, or read without end.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "campaign/weapondamage.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "sim/colldata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    static std::vector<memfiles::File> files;
    if (files.empty()) {
        std::string folder = std::filesystem::path(fuzzInputPath("coll.dat")).parent_path().string();
        setenv("KBT", folder.c_str(), 1);
        resetBaseDir();
        char path[DataPathMax];
        MakeBasePath(path, "\\lev\\coll.dat");
        files.push_back({path, nullptr, 0});
    }
    files.back().data = data;
    files.back().size = size;
    memfiles::install(files);
    try {
        LoadCollisionData();
    } catch (const FatalErrorRaised&) {
    }
    ResetWeaponDamageTable();
    return 0;
}
