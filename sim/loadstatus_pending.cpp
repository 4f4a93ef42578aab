/*
 * Load-status calls that accept their arguments and do nothing.
 */
#include "sim/loadstatus_pending.h"

void ShowLoadStatus(const char*, std::int32_t, std::int32_t, std::int32_t) {}
void ReportLoadProgress(std::int32_t) {}
