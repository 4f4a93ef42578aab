// PENDING: the ground war's battles. Missing: joining or opening a battle when
// two groups meet (the battle list, its tiles and the groups' battle index);
// until the ground war is built groups meeting in the field join nothing and
// fight on through the ground combat rules alone.
#pragma once

#include <cstdint>

// The group joins the other group's battle or a battle nearby, or opens one
// with it.
void JoinBattle(std::int16_t group, std::int16_t other);
