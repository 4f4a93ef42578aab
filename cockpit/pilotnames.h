// The random pilot names that fill the default high-score table: four tables
// of invented names (119 male and 40 female given names, 93 surnames, 155
// nicknames of one or two words), none over 11 characters.
#pragma once

constexpr int MALE_NAME_COUNT = 119;
constexpr int FEMALE_NAME_COUNT = 40;
constexpr int SURNAME_COUNT = 93;
constexpr int NICKNAME_COUNT = 155;
constexpr int PILOT_NAME_MAX = 11;

extern const char* const MaleNames[MALE_NAME_COUNT];
extern const char* const FemaleNames[FEMALE_NAME_COUNT];
extern const char* const Surnames[SURNAME_COUNT];
extern const char* const Nicknames[NICKNAME_COUNT];

// One entry of the table, chosen by Random15 modulo the table's size.
const char* RandomMaleName();
const char* RandomFemaleName();
const char* RandomSurname();
const char* RandomNickname();
