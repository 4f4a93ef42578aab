// PENDING: the cockpit's pilot name tables (RandomMaleName, RandomFemaleName,
// RandomSurname, RandomNickname over their full lists) are not built; these
// pick with Random15 from a few names each, for the default score table.
#pragma once

const char* RandomMaleName();
const char* RandomFemaleName();
const char* RandomSurname();
const char* RandomNickname();
