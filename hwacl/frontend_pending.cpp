/*
 * Gives the key-handler hand-over an empty body, so calling it installs nothing.
 */
#include "hwacl/frontend_pending.h"

void SetHwaclKeyHandlers() {}
