// Test support for the description readers: a scratch base directory (KBT)
// per test with the files a test writes, the world stores allocated empty,
// the vehicle types and formations of our data tree, our borders, shapes
// redirected to a counter, and a throwing fatal reporter.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim/cg_targ.h"

class MissionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file below the scratch base directory ("mdl/A.MDL") and
    // returns its full path.
    std::string write(const std::string& relative, const std::string& text);
    // The scratch base directory.
    std::filesystem::path base() const { return base_; }

    // Sides of a usual mission: side 0 USA and SAUDI, side 1 YEMEN (ENEMY),
    // the rest on the neutral side 2.
    void declareSides();
    // One target area on the tile with elements at the given 8-foot offsets
    // from the tile centre (the grid and the views point at the test's arrays).
    int addTargetArea(int tileX, int tileZ, const std::vector<std::pair<int, int>>& offsets,
                      const char* name = "AREA", std::uint8_t type = 40);
    // An airbase on a target area.
    void addAirbase(int area, std::uint8_t allegiance);

private:
    std::filesystem::path base_;
};

// The texts of the standard unit file and the player file the tests start from.
extern const char* const StandardUdl;
