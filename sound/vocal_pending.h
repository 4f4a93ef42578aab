// The cockpit vocal-warnings switch and its saved copy, kept by the warning voice.
#pragma once

#include "sound/betty.h"
