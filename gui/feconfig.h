// The front-end configuration: the keyword file "q71gui.vdx", read once at
// the front end's start, naming the interface's description, help and picture
// files and a few settings. Every screen reads its own field of FrontEndConfig.
#pragma once

#include <cstdint>

// One picture of a set (login, bitmap scroll) or of a configuration keyword.
struct PictureEntry {
    std::int32_t sourceX = 0;  // the screen's own use
    std::int32_t sourceY = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t* pixels = nullptr;  // width x height indices
    char path[256] = {};             // empty for a picture not read from a file
    std::uint8_t* palette = nullptr;        // 768 bytes, 8-bit guns
    std::uint8_t* tintedPalette = nullptr;  // or none
};

// Paths from the data-file finder keep its whole result (FRONT_END_PATH_CHARS);
// the plain names keep 31 characters.
constexpr int FRONT_END_PATH_CHARS = 256;

struct FrontEndConfigRecord {
    char mainMenu[FRONT_END_PATH_CHARS];
    char mapFadePalette[32];
    std::uint8_t campaignOn;
    std::uint8_t reservedColours;
    char credits[32];
    char helpFile[32];
    char secondHelpFile[32];  // set by the game options
    char multiplayDesc[FRONT_END_PATH_CHARS];
    char simulatorDesc[FRONT_END_PATH_CHARS];
    char quickComDesc[FRONT_END_PATH_CHARS];
    char tourDesc[FRONT_END_PATH_CHARS];
    char tourMissionDesc[FRONT_END_PATH_CHARS];
    char windowsDesc[FRONT_END_PATH_CHARS];
    char iconsDesc[FRONT_END_PATH_CHARS];
    char missionSelDesc[FRONT_END_PATH_CHARS];
    char closingBitmap[128];
    char medalFile[128];
    PictureEntry exitAwacs;
    PictureEntry scramble;
};
extern FrontEndConfigRecord FrontEndConfig;

// Reads the configuration file the first time only; later calls do nothing.
// Errors are the keyword parser's; a missing file is fatal "ERROR: Unable to
// find file - %s".
void ReadFrontEndConfig(const char* fileName);
// Forgets the configuration and the read-once flag (tests).
void ResetFrontEndConfig();
