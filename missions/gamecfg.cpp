#include "missions/gamecfg.h"

#include "avionics/views.h"
#include "core/capflags.h"
#include "hwacl/hwacl.h"
#include "input/joystick.h"
#include "render/font.h"

namespace {

// Chooses the renderer (the first call does) and answers its AGP support:
// once the renderer is chosen the hardware layer knows whether its back end
// takes textures over AGP.
std::int32_t rendererAgpSupport() {
    hwaclInit();
    return hwaclAgpFlag;
}

}  // namespace

void LoadGameSettings() {
    // The joystick is opened and read once before GAME.CFG, whose stick
    // centres override the ones of the device's ranges.
    if (IsDirectInputJoystickPresent()) DIPollJoystick();
    CurrentCamera = 0;
    ReadGenViews();
    // PENDING: ResetGameOptions (game options) comes first here.
    SetAgpQuery(rendererAgpSupport);
    ReadVdxOptions();
    EvaluateFeatures();
    // PENDING: "GAME.CFG": ParseCfg_Load, ParseCfg_Main with the option
    // variable table and reporting off, ParseCfg_End (game options file).
    // PENDING: set the input layer's joystick option word from its flags.
    // The bitmap fonts and text state start empty.
    ResetFontTextState();
    // PENDING: InitRoutePlannerSettings (planner) comes before the sequences.
    ReadGenSeqs();
    // PENDING: "aid4.dat" (ReadAidData) and "\lev\coll.dat" (LoadCollisionData).
    // PENDING: SaveOptionsBackup with 1 (game options).
}
