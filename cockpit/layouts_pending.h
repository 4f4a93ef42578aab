// PENDING: the includers of the screen layouts' old stand-in header; the
// layouts live in cockpit/layouts.h, and this header goes when they include it.
#pragma once

#include "cockpit/layouts.h"
