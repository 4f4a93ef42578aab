// Test fakes for the campaign tests: the services the war state calls record
// their calls (with arguments) in one log, so a test asserts what ran and in
// which order; the tile-object probe answers as the test says.
#pragma once

#include <string>
#include <vector>

struct WarFakeState {
    std::vector<std::string> calls;
    int airbaseCount = 0;
    bool probeHits = false;          // SegmentHitsTileObjects' answer
    int probes = 0;                  // SegmentHitsTileObjects calls
    std::vector<int> probeX;         // their x (8-foot units)
    std::vector<int> damageAmounts;  // ssDamageCollision amounts
};
extern WarFakeState WarFake;

void resetWarFakes();
// Calls whose log entry is exactly the text ("SkipTime(1)", "BopHourlySample").
int countCalls(const std::string& entry);
