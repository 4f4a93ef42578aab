// The headless input script: its lines, its refusals, and waits counted in frames.
#include <gtest/gtest.h>

#include <string>

#include "platform/inputscript.h"

namespace {

TEST(InputScript, RefusesLinesItDoesNotKnowWithTheLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait 1\njump 3\n", "line 2: jump 3"},
        {"move 800 10\n", "line 1: move 800 10"},
        {"press -1 4\n", "line 1: press -1 4"},
        {"key 300\n", "line 1: key 300"},
        {"wait\n", "line 1: wait"},
        {"dump\n", "line 1: dump"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(plat::loadInputScript(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(plat::inputScriptActive());
    }
}

TEST(InputScript, WaitsCountFramesAndTheScriptEndsAfterItsLastLine) {
    ASSERT_TRUE(plat::loadInputScript("# comment\r\n\nwait 3\nwait 0\nwait 2\n", nullptr));
    int frames = 0;
    while (plat::inputScriptFrame()) ++frames;
    EXPECT_EQ(frames, 5);
    EXPECT_FALSE(plat::inputScriptActive());
    EXPECT_FALSE(plat::inputScriptFrame());
}

}  // namespace
