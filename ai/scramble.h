// The campaign airbase scramble: each airbase of the war, visited by the
// airbase manager, watches the air around it and scrambles interceptors
// against enemy flights that come close, within its zone's interval and
// limit; a base of the player's side offers the scramble to the player
// sitting in the war room (scramble alert on) on a screen over the map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The flights a scramble check listed (-1 empty), emptied at each check.
constexpr int SCRAMBLE_TARGETS = 4;
extern std::int16_t ScrambleTargets[SCRAMBLE_TARGETS];
// The scramble screen's answer: 0 undecided, 1 take off, any other declined.
extern std::int32_t ScrambleAnswer;
// The front end's step that runs while the screen waits for the answer
// (UpdateFrontEnd; nonzero when the front end closes, which declines).
extern std::uint8_t (*ScrambleFrontEndStep)(int count, char** words);

// Tile squared distances: a flight is watched within 17 tiles and scrambled
// against within 12.
constexpr std::int64_t SCRAMBLE_WATCH = 289;
constexpr std::int64_t SCRAMBLE_DUE = 144;
// A base this damaged (percent) or more does not scramble.
constexpr int SCRAMBLE_READINESS = 30;

// The airbase's (index in the airbase store) scramble check.
void CheckAirbaseScramble(int airbase);

// What the player is offered: planes = the base's available planes, at most a
// quarter of the intruders, at least 1; the score planes x intruders x 3.
struct ScrambleOffer {
    int planes;
    int intruders;
    int score;
};
ScrambleOffer MakeScrambleOffer(int available, int intruders);

// The scramble screen's texts with their places in its 400 x 600 picture.
struct ScrambleText {
    int x, y;
    std::string text;
    bool large;  // the large font
};
std::vector<ScrambleText> ScrambleScreenTexts(int airbase, const ScrambleOffer& offer);
// The rating's plane icons ("ALLY PLANE"), one per plane offered, in a row
// after the rating's colon: their centres in the screen's picture. As many
// as fit the 400 pixels of the screen's width (a base offers far fewer).
struct ScrambleIcon {
    int x, y;
};
std::vector<ScrambleIcon> ScrambleScreenIcons(const ScrambleOffer& offer);
