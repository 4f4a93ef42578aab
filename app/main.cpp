// Entry of the q71 executable: hands the command line to the game's WinMain.
#include "start/winmain.h"

int main(int argc, char** argv) { return GameMainEntry(argc, argv); }
