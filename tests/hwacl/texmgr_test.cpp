// The texture manager over the 3D-card back end's slots (the small layout of
// the recording library: rectangles 0-3, clamped 4-27, alpha 28-32): hits,
// misses, eviction, ageing, dirty slots and the fills' downloads.
#include "hwacl/texmgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hwacl/display.h"
#include "hwacl/glide.h"
#include "hwacl/hwacl.h"
#include "hwacl/screenmode.h"
#include "platform/glidelib_fake.h"
#include "render/logbase.h"
#include "render/tmd.h"
#include "tests/support/fatal_throw.h"

namespace fake = plat::fakeglide;
using Lines = std::vector<std::string>;

namespace {

// Counts recorded fake-card calls whose line starts with the name followed by a space, so a longer
// call name beginning with the same text is not counted.
int countNamed(const std::string& name) {
    int n = 0;
    for (const std::string& line : fake::Calls()) n += line.compare(0, name.size() + 1, name + " ") == 0;
    return n;
}

class Texmgr : public ::testing::Test {
protected:
    // Saves the display globals it overwrites and resets both layers. It then installs the fake
    // card with a 4000000-byte texture limit and probes and enables it before texmgrInit(1). The
    // call log is cleared last so each test sees only its own calls.
    void SetUp() override {
        savedTmd = tmdGetCurrent();
        savedWindow = GameWindow;
        savedTarget = ScreenTarget;
        savedMode = CurrentScreenMode;
        glideResetForTests();
        texmgrResetForTests();
        CurrentScreenMode = 0;
        GameWindow = 7;
        ScreenTarget.width = 640;
        ScreenTarget.height = 480;
        fake::Settings settings;
        settings.textureMax = 4000000;
        plat::SetGlideLibraryOverride(fake::Install(settings));
        ASSERT_EQ(glideProbe(), 1);
        GlideEnable();
        texmgrInit(1);
        // Byte i of pageA holds i mod 256, which the download checks read back as 0 1 2 3 and so
        // on.
        for (std::size_t i = 0; i < pageA.size(); ++i) pageA[i] = static_cast<std::uint8_t>(i);
        fake::ClearCalls();
    }
    void TearDown() override {
        // Both layers are reset before the fake library override is removed; the saved tmd,
        // window, target and mode come back last.
        glideResetForTests();
        texmgrResetForTests();
        plat::SetGlideLibraryOverride(nullptr);
        SetTexturePageDirty(0);
        tmdSetCurrent(savedTmd);
        GameWindow = savedWindow;
        ScreenTarget = savedTarget;
        CurrentScreenMode = savedMode;
    }
    // Asks for the texture id on the page as the polygon handlers do.
    int use(int id, int kind, std::vector<std::uint8_t>& page) {
        // The manager takes the id from the current tmd and the page from TexmgrCurrent, so both
        // are set before the call. It returns 1 when a slot is selected and 0 when the request is
        // refused.
        tmdSetCurrent(id);
        TexmgrCurrent.page = page.data();
        TexmgrCurrent.pageBytes = static_cast<std::uint32_t>(page.size());
        return texmgrUseTexture(kind);
    }
    // The selected slot's index in TexmgrSlots, or -1 when nothing is selected.
    int slotNumber() const { return TexmgrCurrentSlot ? static_cast<int>(TexmgrCurrentSlot - TexmgrSlots) : -1; }
    int rect(std::vector<std::uint8_t>& page, int u, int v, int widthLess1, int heightLess1) {
        TexmgrCurrent.page = page.data();
        TexmgrCurrent.pageBytes = static_cast<std::uint32_t>(page.size());
        TexmgrCurrent.u = u;
        TexmgrCurrent.v = v;
        // Sizes go in as width minus one and height minus one in 16.16 fixed point. Example: 15
        // becomes 15 << 16, and the slot later holds 15.0f.
        TexmgrCurrent.widthLess1 = widthLess1 << 16;
        TexmgrCurrent.heightLess1 = heightLess1 << 16;
        return texmgrUseRect();
    }

    std::vector<std::uint8_t> pageA = std::vector<std::uint8_t>(TMD_PAGE_BYTES);
    // pageB is all 9s, so its texels and its owner both differ from pageA's.
    std::vector<std::uint8_t> pageB = std::vector<std::uint8_t>(TMD_PAGE_BYTES, 9);
    int savedTmd = 0;
    plat::Hwnd savedWindow = 0;
    ScreenTargetRecord savedTarget{};
    std::uint8_t savedMode = 0;
};

TEST_F(Texmgr, TheGlideInitLaysOutTheGroupsTheManagerServes) {
    struct Case {
        int kind, first, last, type;
    };
    // Kinds 1 and 3 share clamped slots 4-27, kind 4 has rectangles 0-3 and kind 8 alpha 28-32. A
    // fresh slot knows its own index, owns no lookup entry (-1) and points at the GlideTexRecords
    // entry with the same index.
    for (const Case& c : {Case{1, 4, 27, 1}, Case{3, 4, 27, 1}, Case{4, 0, 3, 4}, Case{8, 28, 32, 8}}) {
        EXPECT_EQ(TexmgrGroups[c.kind].first, c.first) << "kind " << c.kind;
        EXPECT_EQ(TexmgrGroups[c.kind].last, c.last) << "kind " << c.kind;
        EXPECT_EQ(TexmgrSlots[c.first].type, c.type);
        EXPECT_EQ(TexmgrSlots[c.last].ownIndex, c.last);
        EXPECT_EQ(TexmgrSlots[c.last].lookupIndex, -1);
        EXPECT_EQ(TexmgrSlots[c.last].record, &GlideTexRecords[c.last]);
    }
    EXPECT_GT(TexmgrGroups[0].first, TexmgrGroups[0].last) << "kind 0 has no slots";
    // Calling the rectangle group's fill or slot 0's reload directly is fatal, as is installing
    // API id 2.
    EXPECT_FATAL(TexmgrGroups[4].fill(TexmgrSlots[0]), "EF1 : This should never happen.");
    EXPECT_FATAL(TexmgrSlots[0].reload(TexmgrSlots[0]), "EF2 : This should never happen.");
    EXPECT_FATAL(texmgrInstallFunctions(2), "texmgrInstallFunctions() - invalid API id.");
}

TEST_F(Texmgr, AMissDownloadsIntoTheLeastUsedSlotAndAHitOnlySelects) {
    // The first request for id 5 misses. The group's first slot, 4, gets one partial download, is
    // owned by pageA and marked TEXMGR_USED. Selecting it with grTexSource is the last card call.
    ASSERT_EQ(use(5, 1, pageA), 1);
    EXPECT_EQ(slotNumber(), 4);
    EXPECT_EQ(countNamed("grTexDownloadMipMapLevelPartial"), 1);
    EXPECT_EQ(fake::Calls().back(), "grTexSource 0 " + std::to_string(GlideTexRecords[4].start) + " 3 0 0 3 5");
    EXPECT_EQ(TexmgrSlots[4].owner, pageA.data());
    EXPECT_EQ(TexmgrSlots[4].age, TEXMGR_USED);
    // Kinds 1 and 3 share an entry: a keyed request after a clamped load hits.
    fake::ClearCalls();
    ASSERT_EQ(use(5, 3, pageA), 1);
    EXPECT_EQ(slotNumber(), 4);
    EXPECT_EQ(fake::Calls(), (Lines{"grTexSource 0 " + std::to_string(GlideTexRecords[4].start) + " 3 0 0 3 5"}));
    // After the hit the age holds TEXMGR_USED with the earlier mark halved below it.
    EXPECT_EQ(TexmgrSlots[4].age, TEXMGR_USED | (TEXMGR_USED >> 1));
    // With equal ages the first free slot, then the next.
    use(6, 1, pageB);
    EXPECT_EQ(slotNumber(), 5);
    use(7, 3, pageB);
    EXPECT_EQ(slotNumber(), 6);
}

TEST_F(Texmgr, AnEvictedTextureLosesItsEntry) {
    for (int id = 100; id < 105; ++id) use(id, 8, pageA);  // fills alpha slots 28-32
    EXPECT_EQ(slotNumber(), 32);
    TexmgrSlots[28].age = 5;  // id 100 is the least used now
    // All five alpha slots are full, so id 105 must evict the slot with the lowest age. Its lookup
    // index is id * 3 plus 2 for kind 8: 105 * 3 + 2 = 317.
    use(105, 8, pageB);
    EXPECT_EQ(slotNumber(), 28);
    EXPECT_EQ(TexmgrLookup[100 * 3 + 2], nullptr) << "id 100's entry went with its slot";
    EXPECT_EQ(TexmgrLookup[105 * 3 + 2], &TexmgrSlots[28]);
    EXPECT_EQ(TexmgrSlots[28].lookupIndex, 105 * 3 + 2);
    fake::ClearCalls();
    use(100, 8, pageA);
    EXPECT_EQ(countNamed("grTexDownloadMipMapLevelPartial"), 1) << "id 100 is a miss again";
}

TEST_F(Texmgr, EveryTextureIdHasItsOwnEntry) {
    // Ids past 599 (run-time slots) and the ids 600 below them are distinct textures.
    use(959, 1, pageA);
    use(359, 1, pageB);
    fake::ClearCalls();
    use(959, 1, pageA);
    EXPECT_EQ(slotNumber(), 4);
    use(359, 1, pageB);
    EXPECT_EQ(slotNumber(), 5);
    EXPECT_EQ(countNamed("grTexDownloadMipMapLevelPartial"), 0);
    fake::ClearCalls();
    // Each refusal returns 0 before touching the card, which the empty call log confirms.
    EXPECT_EQ(use(960, 1, pageA), 0) << "past the table";
    EXPECT_EQ(use(-1, 1, pageA), 0);
    EXPECT_EQ(use(5, 2, pageA), 0) << "a kind without a group";
    std::vector<std::uint8_t> small(1000);
    EXPECT_EQ(use(5, 1, small), 0) << "a page smaller than a texture";
    EXPECT_TRUE(fake::Calls().empty());
}

TEST_F(Texmgr, ADirtySlotIsDownloadedAgainAtItsNextUseOnly) {
    use(5, 1, pageA);
    use(6, 1, pageA);  // a second slot on the same page
    // Marking pageB changes nothing, since no slot holds that page.
    texmgrMarkDirty(pageB.data());
    EXPECT_EQ(TexmgrSlots[4].dirty + TexmgrSlots[5].dirty, 0) << "no slot holds that page";
    texmgrMarkDirty(pageA.data());
    EXPECT_EQ(TexmgrSlots[4].dirty, 1);
    EXPECT_EQ(TexmgrSlots[5].dirty, 0) << "only the first slot holding the page";
    fake::ClearCalls();
    // The dirty flag costs one download at the next use; the second use is a plain hit. The result
    // is two grTexSource calls but one download.
    use(5, 1, pageA);
    use(5, 1, pageA);
    EXPECT_EQ(countNamed("grTexDownloadMipMapLevelPartial"), 1);
    EXPECT_EQ(countNamed("grTexSource"), 2);
}

TEST_F(Texmgr, AgeingHalvesEveryAgeAboveOne) {
    TexmgrSlots[0].age = TEXMGR_USED;
    TexmgrSlots[1].age = 1;
    TexmgrSlots[2].age = 3;
    // Ages above 1 halve with the remainder dropped, so 3 becomes 1, while 1 stays 1.
    // texmgrClearUsage then zeroes the ages.
    texmgrAgeSlots();
    EXPECT_EQ(TexmgrSlots[0].age, TEXMGR_USED >> 1);
    EXPECT_EQ(TexmgrSlots[1].age, 1u);
    EXPECT_EQ(TexmgrSlots[2].age, 1u);
    texmgrClearUsage();
    EXPECT_EQ(TexmgrSlots[0].age, 0u);
}

TEST_F(Texmgr, ResetForgetsEveryTextureAndTheRectangles) {
    use(5, 1, pageA);
    rect(pageA, 0, 0, 15, 15);
    // texmgrReset clears every slot's owner and key, so both the texture and the rectangle miss
    // again afterwards.
    texmgrReset();
    EXPECT_EQ(TexmgrSlots[0].owner, nullptr);
    EXPECT_EQ(TexmgrSlots[0].key, 0u);
    fake::ClearCalls();
    use(5, 1, pageA);
    rect(pageA, 0, 0, 15, 15);
    EXPECT_EQ(countNamed("grTexDownloadMipMapLevelPartial"), 2);
}

TEST_F(Texmgr, RectanglesAreKeyedByPageOriginAndSize) {
    ASSERT_EQ(rect(pageA, 16, 32, 15, 7), 1);
    // The key packs u, v, width-1 and height-1 one byte each: 16 = 0x10, 32 = 0x20, 15 = 0x0F and
    // 7 = 0x07 give 0x10200F07.
    EXPECT_EQ(TexmgrSlots[0].key, 0x10200F07u);
    EXPECT_EQ(TexmgrSlots[0].widthLess1, 15.0f);
    fake::ClearCalls();
    rect(pageA, 16, 32, 15, 7);
    EXPECT_EQ(countNamed("grTexDownloadMipMapLevelPartial"), 0);
    rect(pageB, 16, 32, 15, 7);
    EXPECT_EQ(slotNumber(), 1) << "the same rectangle of another page is a miss";
    rect(pageA, 16, 32, 7, 7);
    EXPECT_EQ(slotNumber(), 2);
    // The two misses since the clear are pageB's rectangle and the 8-wide one.
    EXPECT_EQ(countNamed("grTexDownloadMipMapLevelPartial"), 2);
    EXPECT_EQ(rect(pageA, 0, 0, 0, 7), 0) << "an empty rectangle";
    std::vector<std::uint8_t> small(256 * 6);
    // Only 6 rows of 256 bytes are present, too few for an 8-row rectangle starting at v 0.
    EXPECT_EQ(rect(small, 0, 0, 7, 7), 0) << "rows past the page";
}

// ---- the fills' texels ----

TEST_F(Texmgr, FillsDownloadTheirTexelsAsTheCardTakesThem) {
    use(5, 1, pageA);
    // The fake logs each download's texels after the colon. pageA's bytes arrive unchanged,
    // covering rows 0-191.
    EXPECT_NE(fake::Calls()[0].find(" 0 0 3 5 3 0 191 : 0 1 2 3 4 5 6 7"), std::string::npos)
        << "rows 0-191 of the page as they are: " << fake::Calls()[0];
    fake::ClearCalls();
    std::vector<std::uint8_t> alpha(TMD_SLOT_BYTES, 0);
    alpha[1] = 1, alpha[2] = 40, alpha[3] = 104, alpha[4] = 63, alpha[5] = 31;
    use(6, 8, alpha);
    // The alpha fill maps each source byte through the table, so the bytes 0, 1, 40, 104, 63, 31
    // arrive as 0 16 78 0 254 240.
    EXPECT_NE(fake::Calls()[0].find(" 0 0 3 4 3 0 191 : 0 16 78 0 254 240 0 0"), std::string::npos)
        << "through the alpha-intensity table: " << fake::Calls()[0];
    fake::ClearCalls();
    // A 15-wide rectangle: column c of the 64 reads page column c x 14 / 63.
    rect(pageA, 0, 0, 15, 15);
    // By that formula columns 0-4 read page column 0 (4 x 14 = 56 < 63) and columns 5-7 read
    // column 1 (70 and 98 over 63), hence 0 0 0 0 0 1 1 1.
    EXPECT_NE(fake::Calls()[0].find(" 2 2 3 5 3 0 63 : 0 0 0 0 0 1 1 1"), std::string::npos) << fake::Calls()[0];
}

}  // namespace
