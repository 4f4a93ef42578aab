/*
 * Sets and clears the byte that lets hardware lines take fog.
 */
#include "hwacl/linefog.h"

std::uint8_t hwaclLineFog = 1;

void hwaclDisableLineFog() { hwaclLineFog = 0; }

void hwaclEnableLineFog() { hwaclLineFog = 1; }
