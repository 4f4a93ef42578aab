// The estimates against tools/aeroref.py's references (tests/fixtures/
// aeroref.csv): the derivative formulas written again in Python at both
// record sets over Mach 0.2-2.0, clean and with full flaps, stalled and not;
// the inertia estimate written again; and the panels' areas, mean chords and
// aerodynamic centres by numerical integration.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flight/aeroest.h"
#include "flight/fmodel.h"
#include "tests/flight/aerorecords.h"

namespace {

// Builds the path from Q71_SOURCE_DIR, skips empty lines and lines starting with '#', and splits
// on every comma with no quoting. A file that cannot be opened gives an empty list, which the
// row-count assert then catches.
std::vector<std::vector<std::string>> readReferences() {
    std::ifstream in(std::string(Q71_SOURCE_DIR) + "/tests/fixtures/aeroref.csv");
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream s(line);
        std::string f;
        while (std::getline(s, f, ',')) fields.push_back(f);
        rows.push_back(fields);
    }
    return rows;
}

// Any name other than "v3" maps to type B.
RecordSet setNamed(const std::string& name) { return name == "v3" ? RecordSet::VariantThree : RecordSet::TypeB; }

// The tolerance is relative to the reference; the 1e-300 floor makes a zero reference demand a
// near-exact match.
void expectRelative(double got, double want, double tolerance, const std::string& what) {
    EXPECT_LE(std::fabs(got - want), tolerance * std::fmax(std::fabs(want), 1e-300)) << what << ": " << got
                                                                                      << " against " << want;
}

TEST(AeroReference, MatchesTheIndependentFigures) {
    const auto rows = readReferences();
    ASSERT_GT(rows.size(), 100u) << "tests/fixtures/aeroref.csv is missing or short";
    FlightModelState state{};
    int derivativeRows = 0, inertiaRows = 0, geometryRows = 0;
    for (const auto& row : rows) {
        const std::string& kind = row[0];
        // The record set is reselected for every row, so no row depends on the one before it.
        selectRecordSet(setNamed(row[1]), state);
        if (kind == "deriv") {
            // Five leading fields (kind, set, Mach, flaps, stall) come before the derivative
            // columns.
            ASSERT_EQ(row.size(), 5u + DERIVATIVE_COUNT);
            double mach = std::stod(row[2]), flaps = std::stod(row[3]);
            int stall = std::stoi(row[4]);
            // Leading-edge flaps are half the flaps. Wing alpha is 0.6 rad when stalled, so the
            // lift caps apply. Mass is the empty mass plus 3000 kg.
            AeroPoint p = {mach, flaps, 0.5 * flaps, stall, 0.08, stall ? 0.6 : 0.08, 0.03,
                           FlightModel.params.emptyCentreOfGravity.x, FlightModel.params.emptyMass + 3000.0, 30000.0};
            estimateAt(p);
            const double* got = derivativeValues(FlightModel.derivatives);
            for (int k = 0; k < DERIVATIVE_COUNT; ++k)
                expectRelative(got[k], std::stod(row[5 + k]), 1e-9,
                               row[1] + " Mach " + row[2] + " flaps " + row[3] + " stall " + row[4] + " " +
                                   DERIVATIVE_NAMES[k]);
            ++derivativeRows;
        } else if (kind == "inertia") {
            const FlightModelParameters& p = FlightModel.params;
            const double got[6] = {p.emptyInertia.x, p.emptyInertia.y, p.emptyInertia.z,
                                   p.emptyCentreOfGravity.x, p.emptyCentreOfGravity.y, p.emptyCentreOfGravity.z};
            for (int k = 0; k < 6; ++k) {
                double want = std::stod(row[2 + k]);
                // A zero reference is compared exactly, since a relative error means nothing
                // there.
                if (want == 0.0)
                    EXPECT_EQ(got[k], 0.0) << row[1] << " inertia field " << k;
                else
                    expectRelative(got[k], want, 1e-9, row[1] + " inertia field " + std::to_string(k));
            }
            ++inertiaRows;
        } else if (kind == "geometry") {
            estimateAt({0.5, 0.0, 0.0, 0, 0.0, 0.0, 0.0, 9.0, 10000.0, 10000.0});
            const std::string& surface = row[2];
            const SurfaceGeometry& g = surface == "wing"   ? FlightModel.wingGeometry
                                       : surface == "tail" ? FlightModel.tailGeometry
                                                           : FlightModel.finGeometry;
            // The wing and tail areas are halved to compare per panel; the fin is a single panel.
            double halves = surface == "fin" ? 1.0 : 2.0;
            expectRelative(g.area / halves, std::stod(row[3]), 1e-9, row[1] + " " + surface + " area");
            expectRelative(g.meanChord, std::stod(row[4]), 1e-9, row[1] + " " + surface + " mean chord");
            expectRelative(g.aeroCentreX, std::stod(row[5]), 1e-9, row[1] + " " + surface + " aerodynamic centre");
            ++geometryRows;
        }
    }
    // 2 sets × 12 Mach numbers × 2 flap settings × 2 stall states = 96 rows.
    EXPECT_EQ(derivativeRows, 2 * 12 * 2 * 2);
    EXPECT_EQ(inertiaRows, 2);
    EXPECT_EQ(geometryRows, 6);
}

}  // namespace
