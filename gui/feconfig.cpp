/*
 * Reads the front-end keyword file into the global FrontEndConfig. ParseKeywordFile matches each
 * line's first word in ConfigKeywords and calls the matching handler. The handler reads its
 * arguments from the parser into one field. Path keywords store the data-file finder's result,
 * name keywords store the word itself, and both are cut to the field's size. Picture keywords
 * build a base path and read a size. A flag limits the read to once until ResetFrontEndConfig
 * clears it.
 */
#include "gui/feconfig.h"

#include <cstdio>
#include <cstring>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/parser.h"
#include "gui/drawutil.h"
#include "planner/mapfilt_pending.h"

FrontEndConfigRecord FrontEndConfig;

namespace {

bool configRead = false;

// Copies at most N - 1 characters and the end mark.
template <std::size_t N>
void copyCut(char (&field)[N], const char* text) {
    // strnlen stops at N - 1, so a 40-character word in a 32-byte field keeps 31 characters, with
    // the end mark at index 31.
    std::size_t length = strnlen(text, N - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

// The data-file finder's path of the next word, cut to the field.
template <std::size_t N>
void readFoundPath(Parser* parser, char (&field)[N]) {
    ParseNextToken(parser);
    copyCut(field, FindDataFile(parser->token));
}

template <std::size_t N>
void readName(Parser* parser, char (&field)[N]) {
    ParseNextToken(parser);
    copyCut(field, parser->token);
}

// Only the path, width and height are read. sourceX is reset to 0, and sourceY, the pixels and the
// palettes keep whatever they held.
void readPictureEntry(Parser* parser, PictureEntry& entry) {
    ParseNextToken(parser);
    MakeBasePath(entry.path, parser->token);
    entry.sourceX = 0;
    entry.width = ParseInt(parser);
    entry.height = ParseInt(parser);
}

// The whole keyword line is handed to the map filter's own reader.
void kwMapFiltText(Parser* parser) { ReadMapFilterText(parser); }
void kwMainMenu(Parser* parser) { readFoundPath(parser, FrontEndConfig.mainMenu); }
void kwMapFadePal(Parser* parser) { readName(parser, FrontEndConfig.mapFadePalette); }
void kwReservedColours(Parser* parser) {
    // Narrowed to a byte, so a value of 300 is stored as 44.
    FrontEndConfig.reservedColours = static_cast<std::uint8_t>(ParseInt(parser));
}
// Takes no argument: the keyword appearing at all turns the campaign on, and nothing here turns it
// off.
void kwCampaignOn(Parser*) { FrontEndConfig.campaignOn = 1; }
void kwCredits(Parser* parser) { readName(parser, FrontEndConfig.credits); }
void kwHelpFile(Parser* parser) { readName(parser, FrontEndConfig.helpFile); }
void kwMultiplay(Parser* parser) { readFoundPath(parser, FrontEndConfig.multiplayDesc); }
void kwSimulator(Parser* parser) { readFoundPath(parser, FrontEndConfig.simulatorDesc); }
void kwQuickCom(Parser* parser) { readFoundPath(parser, FrontEndConfig.quickComDesc); }
void kwTour(Parser* parser) { readFoundPath(parser, FrontEndConfig.tourDesc); }
void kwTourMission(Parser* parser) { readFoundPath(parser, FrontEndConfig.tourMissionDesc); }
void kwWindows(Parser* parser) { readFoundPath(parser, FrontEndConfig.windowsDesc); }
void kwIcons(Parser* parser) { readFoundPath(parser, FrontEndConfig.iconsDesc); }
void kwMissionSel(Parser* parser) { readFoundPath(parser, FrontEndConfig.missionSelDesc); }
void kwClosing(Parser* parser) { readName(parser, FrontEndConfig.closingBitmap); }
// Built under the base directory, as the picture entries are, rather than through the data-file
// finder.
void kwMedal(Parser* parser) {
    ParseNextToken(parser);
    MakeBasePath(FrontEndConfig.medalFile, parser->token);
}
void kwExitAwacs(Parser* parser) { readPictureEntry(parser, FrontEndConfig.exitAwacs); }
void kwScramble(Parser* parser) { readPictureEntry(parser, FrontEndConfig.scramble); }

// Searched by first word; the null pair marks the end of the table.
ParseKeyword ConfigKeywords[] = {
    {"MAPFILT_TEXT", kwMapFiltText},
    {"MAINMENU", kwMainMenu},
    {"MAPFADEPAL", kwMapFadePal},
    {"NUM_RESERVED_COLOURS", kwReservedColours},
    {"CAMPAIGN_ON", kwCampaignOn},
    {"CREDITS", kwCredits},
    {"HELP_FILE", kwHelpFile},
    {"MULTIPLAY_DESC", kwMultiplay},
    {"SIMULATOR_DESC", kwSimulator},
    {"QUICKCOM_DESC", kwQuickCom},
    {"TOUR_DESC", kwTour},
    {"TOUR_MISSION_DESC", kwTourMission},
    {"WINDOWS_DESC", kwWindows},
    {"ICONS_DESC", kwIcons},
    {"MISSION_SEL_DESC", kwMissionSel},
    {"CLOSING_BITMAP", kwClosing},
    {"MEDAL_FILE", kwMedal},
    {"EXIT_AWACS", kwExitAwacs},
    {"SCRAMBLE", kwScramble},
    {nullptr, nullptr},
};

}  // namespace

void ReadFrontEndConfig(const char* fileName) {
    // The flag is set before parsing, so a read that stops part way still counts as done.
    if (configRead) return;
    configRead = true;
    ParseKeywordFile(ConfigKeywords, fileName);
}

void ResetFrontEndConfig() {
    // The record is replaced by its value-initialised defaults: empty strings, zero counts and
    // picture entries with null pointers.
    FrontEndConfig = FrontEndConfigRecord{};
    configRead = false;
}
