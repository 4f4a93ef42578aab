// Test support: every hardware start reads the lighting tables. This copies
// our own tables (data/hwacl) into the program's scratch folder and makes it
// the base directory, so a test can start the hardware layer.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "core/datapath.h"
#include "tests/support/workdir.h"

// The scratch folder that became the base directory.
inline std::filesystem::path useOurLightingTables() {
    const std::filesystem::path base = testWorkDir("hwacl-data");
    std::filesystem::create_directories(base / "hwacl");
    for (const char* name : {"lighting.txt", "nomonlig.txt"})
        std::filesystem::copy_file(std::filesystem::path(Q71_SOURCE_DIR) / "data" / "hwacl" / name,
                                   base / "hwacl" / name, std::filesystem::copy_options::overwrite_existing);
    setenv("KBT", base.c_str(), 1);
    resetBaseDir();
    return base;
}
