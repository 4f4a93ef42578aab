// PENDING: the options screen's feature buttons are not built;
// RefreshFeatureButtons only counts its calls (read by tests). HelpPath is
// "GAME.CFG"'s HELPPATH, kept for the front end's help (never run).
#pragma once

void RefreshFeatureButtons(int all);
extern int FeatureButtonRefreshes;

constexpr int HELP_PATH_SIZE = 81;
extern char HelpPath[HELP_PATH_SIZE];
