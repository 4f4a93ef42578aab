// Fuzzes the collision-area walk on untrusted area blocks: the input's first
// 16 bytes become the instance's local words (damage values and box-list
// places), the rest the template's "COLLISION_BOXES" block. The walk visits
// every area and box, damages every area (running its codes), and tests
// segments and a point against the areas in both precisions. A corrupt block
// is fatal; nothing may read outside the image or the instance, or loop.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "render/ssasm.h"
#include "sim/chkcol.h"
#include "sim/terrain.h"

namespace {

constexpr std::size_t LOCAL_BYTES = 16;

// The template without its block: 16 bytes of locals, an empty sequence 0.
std::vector<std::uint8_t> head() {
    SsAsmNames names;
    std::vector<std::uint8_t> image;
    std::string error;
    ssAssemble("locals 16\nseq 0 s\ns:\n end\n", names, image, error);
    return image;
}

// The template image with the block appended and a one-entry directory (id 1).
std::vector<std::uint8_t> imageWith(const std::uint8_t* block, std::size_t size) {
    std::vector<std::uint8_t> image = head();
    const std::size_t at = image.size();
    image.insert(image.end(), block, block + size);
    if (image.size() % 2) image.push_back(0);
    image[SSD_FORMAT_FLAGS] = static_cast<std::uint8_t>(image[SSD_FORMAT_FLAGS] | SS_FORMAT_BLOCKS);
    std::uint8_t entry[6];
    writeLe16(entry, 1);
    writeLe16(entry + 2, static_cast<std::uint16_t>(at));
    writeLe16(entry + 4, 1);
    image.insert(image.end(), entry, entry + 6);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    if (size < LOCAL_BYTES || size - LOCAL_BYTES > 30000) return 0;
    static std::vector<memfiles::File> files;
    static const std::string lists[2] = {"0\r\n", "COLLISION_BOXES 1\n"};
    static std::vector<std::uint8_t> image;
    if (files.empty()) {
        std::string folder = std::filesystem::path(fuzzInputPath("ar.ssd")).parent_path().string();
        setenv("KBT", folder.c_str(), 1);
        resetBaseDir();
        char path[DataPathMax];
        MakeBasePath(path, "ss\\ssinfo.fn");
        files.push_back({path, reinterpret_cast<const std::uint8_t*>(lists[0].data()), lists[0].size()});
        MakeBasePath(path, "ss\\ssinfo.lab");
        files.push_back({path, reinterpret_cast<const std::uint8_t*>(lists[1].data()), lists[1].size()});
        MakeBasePath(path, "ss\\ar.ssd");
        files.push_back({path, nullptr, 0});
        emmInit();
    }
    image = imageWith(data + LOCAL_BYTES, size - LOCAL_BYTES);
    files.back().data = image.data();
    files.back().size = image.size();
    memfiles::install(files);
    emmFreeAll();
    ResetShapeTable();
    try {
        ssInitialise();
        const std::int16_t handle = ssLoad("ar");
        std::memcpy(ssGetLocalPtr(handle, 0), data, LOCAL_BYTES);
        if (ssSelectAreas(handle)) {
            do {
                ssGetAreaNumber();
                ssGetAreaDamage();
                for (std::int32_t box = ssFirstAreaBox(); box >= 0; box = ssNextAreaBox(box)) ssReadAreaBox(box);
            } while (ssNextArea());
        }
        if (ssSelectAreas(handle)) {
            do ssDamageCollision(30);
            while (ssNextArea());
        }
        SetCurrentSegmentFine(-40000, -3000, -20000, 40000, 2000, 30000);
        SegmentHitsAreas(handle, 0, 0, 0);
        SegmentHitsAreasFine(handle, 0, 0, 0);
        PointInCollisionAreas(handle, IntVector{0, 0, 0}, IntVector{1, -1, 1});
        PointInHitAreaBoxes(0, 0);
        GetHitAreaMinExtent();
        ssUnload(handle);
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
