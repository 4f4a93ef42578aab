#include "missions/writemdl.h"

#include "platform/system.h"

std::string GetEnvOrEmpty(const char* name) {
    const char* value = plat::environmentValue(name);
    return value ? value : "";
}
