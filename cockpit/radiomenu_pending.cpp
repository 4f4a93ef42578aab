/*
 * A weak, empty DrawRadioMenuList that any strong definition linked in replaces.
 */
#include "cockpit/radiomenu_pending.h"

__attribute__((weak)) void DrawRadioMenuList(const char*, const CommsMenuLine*, int) {}
