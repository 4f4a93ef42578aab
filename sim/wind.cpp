/*
 * Holds the level's wind vector, all zero (calm) until something writes it.
 */
#include "sim/wind.h"

Vector3 WindVector = {0.0, 0.0, 0.0};
