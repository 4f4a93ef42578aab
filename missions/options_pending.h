// The option bytes and getters under their old header, for the files that
// include it: the declarations are missions/gameopts.h's (the module), so a
// build that compiles several files as one sees each name once.
#pragma once

#include "missions/gameopts.h"
