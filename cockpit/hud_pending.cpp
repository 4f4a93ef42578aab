// PENDING: see hud_pending.h.
#include "cockpit/hud_pending.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/datapath.h"
#include "core/fatal.h"

// One entry whose fields are null, the end marker alone, so a name search that stops at a null
// name finds no display.
HudDisplayFunction HudDisplayTable[] = {{nullptr, nullptr}};

namespace {
HudVariable* compilerVariables = nullptr;
HudDisplayFunction* compilerDisplays = nullptr;
// Owns each program CompileHud returns; every program sits in its own heap block, so the pointers
// stay valid as the vector grows, until FreeHudPrograms.
std::vector<std::unique_ptr<HudProgram>> programs;
}  // namespace

void ResetHudCompiler(HudVariable* variables, HudDisplayFunction* displays) {
    compilerVariables = variables;
    compilerDisplays = displays;
}

HudProgram* CompileHud(const char* name) {
    char path[DataPathMax];
    // "f16" is looked up as "f16.hud"; a name holding any dot, such as "f16.hud", is taken as it
    // stands.
    const char* extension = std::strchr(name, '.') != nullptr ? "" : ".hud";
    if (!FindHuddleFile(name, extension, path, sizeof path)) {
        FatalError("ERROR: Unable to find HUD file - %s", path);
        return nullptr;
    }
    auto program = std::make_unique<HudProgram>();
    std::strncpy(program->name, name, sizeof program->name - 1);
    program->name[sizeof program->name - 1] = '\0';
    programs.push_back(std::move(program));
    return programs.back().get();
}

__attribute__((weak)) void DoHud(HudProgram*, int) {}

void FreeHudPrograms() { programs.clear(); }
