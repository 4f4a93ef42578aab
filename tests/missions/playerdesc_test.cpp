// The front end's last step before a mission flies: the player description
// file read from "\PDL\", the briefing text chosen for the language, the game
// mode recorded, and the names and paths it refuses.
#include <gtest/gtest.h>

#include <string>

#include "core/datapath.h"
#include "gui/playerdesc.h"
#include "missions/readpdl.h"
#include "sim/gamestate.h"
#include "tests/missions/mission_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

const std::string Pdl = "PLAYER 0 0 USA\nWORLD red1000\nWORLD_TIME 14/06/2006 09:30:15\nUDL_FILE units\nMDL_FILE m1\n"
                        "PROT NATO USA SAUDI\nPROT ARAB_COALITION YEMEN\nALLMAT\nALLY ENEMY\nenemy ally\n";

class PlayerDescription : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        write("PDL/SM01.PDL", Pdl);
        GameMode = 0;
    }
    void TearDown() override {
        LanguageFolder = nullptr;
        MissionTest::TearDown();
    }
    std::string briefing(const std::string& relative) const { return base().string() + "\\briefing\\" + relative; }
};

TEST_F(PlayerDescription, BriefingPathFollowsTheLanguageFolder) {
    struct Case {
        const char* language;
        bool localText;  // whether "briefing/<language>/sm01.txt" exists
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, false, "sm01.txt"},          // no language: no segment, no look-up
        {"german", true, "german\\sm01.txt"},  // the language's own text
        {"german", false, "sm01.txt"},         // only the default text: it is named
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language != nullptr ? c.language : "default");
        TearDown();
        SetUp();
        if (c.localText) write("briefing/german/sm01.txt", "Ziel\nEND\n");
        LanguageFolder = c.language;
        LoadPlayerDescription("SM01.PDL", "sm01", GAME_MODE_SINGLE);
        EXPECT_EQ(std::string(MissionBriefingPath), briefing(c.expected));
        EXPECT_EQ(GameMode, GAME_MODE_SINGLE);
        EXPECT_STREQ(LevelDirName, "red1000");  // the PDL was read
    }
}

TEST_F(PlayerDescription, RefusedNamesAndOverlongPathsAreFatal) {
    write("SM02.PDL", Pdl);  // beside PDL\, reachable only with ".."
    const std::string pdl = base().string() + "\\pdl\\";
    struct Case {
        const char* name;
        std::string message;
    };
    const Case cases[] = {
        {"NONE.PDL", "Player Description File " + pdl + "none.pdl could not be parsed"},
        // The path resolves to an existing file beside "PDL", still refused.
        {"..\\SM02.PDL", "Player Description File " + base().string() + "\\sm02.pdl could not be parsed"},
        {"\\SM01.PDL", "Player Description File " + pdl + "\\sm01.pdl could not be parsed"},
        {"c:SM01.PDL", "Player Description File " + pdl + "c:sm01.pdl could not be parsed"},
    };
    for (const Case& c : cases) {
        EXPECT_FATAL(LoadPlayerDescription(c.name, "sm01", GAME_MODE_SINGLE), c.message);
        EXPECT_EQ(GameMode, 0) << c.name;
    }
    // A briefing name that would not fit the 260-byte path is never cut.
    const std::string longName(300, 'b');
    const std::string full = briefing(longName + ".txt");
    EXPECT_FATAL(LoadPlayerDescription("SM01.PDL", longName.c_str(), GAME_MODE_SINGLE),
                 "Mission briefing path does not fit 260 bytes: " + full);
    EXPECT_EQ(GameMode, 0);
}

}  // namespace
