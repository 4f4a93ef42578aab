// A recording 3D-card library for tests: each call appends a line naming the
// entry point and its arguments ("grSstWinOpen 7 6 0 0 0 2 0"); the board it
// reports and the answers of the query, window open and lock are settable,
// and entry points can be left out to test a library that lacks them. The
// drawing calls log each vertex as "(x,y w=oow c=r,g,b,a st=s/w,t/w)".
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/glidelib.h"

namespace plat::fakeglide {

struct Settings {
    bool queryAnswers = true;         // the hardware query finds a board
    GlideBoardInfo board{0, 4, 2, 2};
    bool windowOpens = true;
    bool lockSucceeds = true;
    bool regionsSucceed = true;       // region reads and writes
    std::uint32_t textureMin = 0;
    std::uint32_t textureMax = SOFT_GLIDE_TEXTURE_BYTES;
    std::set<std::string> missing;    // decorated names the library lacks
};

// The pixels a lock hands out (800 x 600, stride 1,600 bytes), for both buffers.
std::uint16_t* LockedPixels();

// Clears the log and the lookups, takes the settings and returns the library
// (install it with SetGlideLibraryOverride).
const GlideLibrary* Install(const Settings& settings = {});
Settings& Current();
// The calls made since Install, and the decorated names looked up, in order.
const std::vector<std::string>& Calls();
const std::vector<std::string>& Lookups();
void ClearCalls();

}  // namespace plat::fakeglide
