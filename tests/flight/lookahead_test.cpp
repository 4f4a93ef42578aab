#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flight/lookahead.h"
#include "tests/flight/genworld.h"

namespace {

using genworld::typeNamed;

// The ground of a test: a function of the north coordinate (m) giving the
// ground's down coordinate; the points asked for are recorded.
double (*GroundOfNorth)(double north) = nullptr;
std::vector<Vector3> Asked;
double groundOfNorth(const Vector3& p) {
    Asked.push_back(p);
    return GroundOfNorth(p.x);
}

constexpr double DIVE_FLOOR = -0.5235987599999999;

class LookAhead : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        Asked.clear();
        GroundHeightAtHook = groundOfNorth;
    }
    // A plane flying north at `speed` from north 0, `down` (m).
    Plane* northbound(int type, double speed, double down) { return flyingPlane(1, type, speed, 0.0, down, {0.0, 0.0, 0.0}); }
};

TEST_F(LookAhead, GroundAheadAlongTheTurn) {
    GroundOfNorth = [](double) { return -50.0; };
    Plane* plane = northbound(typeNamed("f16"), 200.0, -1000.0);
    // Straight (|w| <= 0.005): 10 s ahead is 2000 m along the track.
    plane->headingRate = 0.005f;
    EXPECT_EQ(GroundHeightAhead(plane, 10.0), -50.0);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_NEAR(Asked[0].x, 2000.0, 1e-9);
    EXPECT_NEAR(Asked[0].y, 0.0, 1e-9);
    // Turning at 0.1 rad/s: the chord of 1 rad on a 2000 m radius, half-way round.
    plane->headingRate = 0.1f;
    GroundHeightAhead(plane, 10.0);
    const double w = double(0.1f), angle = 10.0 * w, radius = 200.0 / w;
    const double chord = std::sqrt(radius * radius * 2.0 * (1.0 - std::cos(angle)));
    EXPECT_NEAR(Asked[1].x, chord * std::cos(0.5 * angle), 1e-6);
    EXPECT_NEAR(Asked[1].y, chord * std::sin(0.5 * angle), 1e-6);
}

TEST_F(LookAhead, FlatGroundGivesTheShallowestDescentOfTheWindow) {
    GroundOfNorth = [](double) { return 0.0; };
    northbound(typeNamed("f16"), 200.0, -1000.0);
    // Every sample needs (down - (margin + 0)) / t; the largest is at the window's end, 12 s.
    const double best = (-1000.0 + 152.4) / 12.0;
    EXPECT_NEAR(TerrainLookAhead(GetPlane(1), -152.4), std::atan2(best, 200.0), 1e-12);
    EXPECT_EQ(Asked.size(), 7u) << "five samples and one refinement pass that does not improve";
}

TEST_F(LookAhead, TheDiveIsNeverSteeperThanThirtyDegrees) {
    GroundOfNorth = [](double) { return 0.0; };
    northbound(typeNamed("f16"), 100.0, -12000.0);
    EXPECT_EQ(TerrainLookAhead(GetPlane(1), -152.4), DIVE_FLOOR);
    EXPECT_EQ(Asked.size(), 5u) << "no refinement below the floor";
}

// A 2000 m wall just inside the end of a role's window makes the plane climb;
// just beyond it the plane does not see it.
TEST_F(LookAhead, WindowEndsByRole) {
    struct Case {
        const char* type;
        double windowEnd;
    };
    const Case cases[] = {{"f16", 12.0}, {"u2r", 12.0}, {"a10", 15.0}, {"apache", 20.0}, {"c130j", 30.0}};
    static double wall = 0.0;
    GroundOfNorth = [](double north) { return north >= wall ? -2000.0 : 0.0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        northbound(typeNamed(c.type), 100.0, -500.0);
        wall = 100.0 * c.windowEnd - 5.0;
        EXPECT_GT(TerrainLookAhead(GetPlane(1), 0.0), 0.0);
        wall = 100.0 * c.windowEnd + 5.0;
        EXPECT_LT(TerrainLookAhead(GetPlane(1), 0.0), 0.0);
    }
}

// The refinement keeps the half whose terrain is higher and samples between
// the first five points: a ridge between them is found only in that half.
TEST_F(LookAhead, RefinementSearchesTheHigherHalf) {
    // Fighter window: samples at 1.5, 4.125, 6.75, 9.375 and 12 s; at 100 m/s
    // the first refinement samples 281.25 m and 543.75 m (near half) or
    // 806.25 m and 1068.75 m (far half).
    struct Case {
        double slope;      // m of down per m north: positive when the near ground is higher
        double ridgeFrom;  // the ridge's north span
        double ridgeTo;
        bool found;
    };
    const Case cases[] = {
        {0.01, 520.0, 570.0, true},    // near ground higher, ridge in the near half
        {-0.01, 520.0, 570.0, false},  // far ground higher: the near ridge is not sampled
        {-0.01, 1050.0, 1080.0, true}, // far ground higher, ridge in the far half
    };
    static Case now{};
    GroundOfNorth = [](double north) {
        if (north >= now.ridgeFrom && north <= now.ridgeTo) return -3000.0;
        return -100.0 + now.slope * north;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slope << " " << c.ridgeFrom);
        northbound(typeNamed("f16"), 100.0, -300.0);
        now = c;
        now.ridgeFrom = now.ridgeTo = -1.0;
        const double without = TerrainLookAhead(GetPlane(1), 0.0);
        now = c;
        const double with = TerrainLookAhead(GetPlane(1), 0.0);
        if (c.found) {
            EXPECT_GT(with, 0.5) << "the 3000 m ridge needs a steep climb";
        } else {
            EXPECT_DOUBLE_EQ(with, without);
        }
    }
}

}  // namespace
