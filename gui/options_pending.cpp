/*
 * Counts RefreshFeatureButtons calls for tests and holds HelpPath's storage.
 */
#include "gui/options_pending.h"

int FeatureButtonRefreshes = 0;

void RefreshFeatureButtons(int) { ++FeatureButtonRefreshes; }
char HelpPath[HELP_PATH_SIZE] = "";
