// The part of a frame around MainLoop that every front end and the headless driver share.
#include "CommonIO/CommonIO.h"
#include "base/frontend.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/load/gameload.h"
#include "objects/passes/passes.h"
#include "game/start/start.h"
#include "net/net.h"
#include "objects/objects.h"
#include "objects/passes/passes.h"
#include "script/script.h"
#include "sound/mixer/mixer.h"

namespace {

constexpr uint8_t KEY_9 = 10;
constexpr uint8_t KEY_CTRL = 29;
constexpr uint8_t KEY_SPACE = 57;

// The pause status object moves and draws over the frame left in the render buffer, while its
// record still owns a live state (its script may destroy it, or the table have been cleared).
void Move_And_Draw_Pause_Object()
{
    if (!Stat_Object_Of(PauseObject))
        return;
    CurrObj = PauseObject;
    CurrObjValues = PauseObject->Values;
    Move_Calls.Move_Titlecard();
    if (Stat_Object_Of(PauseObject)) {
        CurrObj = PauseObject;
        CurrObjValues = PauseObject->Values;
        Draw_Calls.Draw_Titlecard();
    }
    CurrObj = &ObjectNone;
    CurrObjValues = ObjectNone.Values;
}

// The paused frame: the pause object and the pause function only; Ctrl+Space steps one frame,
// register 253 above 1 steps one and counts down, Ctrl+9 ends the pause.
void Run_Paused_Frame()
{
    // A pause that starts on a skipped frame is drawn all the same.
    Restore_Draw_Entries();
    Registers[REG_FRAME_SKIP_PHASE] = 0;
    OldGameMode = Game_Mode;
    if (PauseStat != PAUSE_NONE)
        Move_And_Draw_Pause_Object();
    if (PauseFunc != PAUSE_NONE) {
        CurrFuncStruct = &GameFuncStruct;
        Func_RunFunction(PauseFunc);
    }
    Present_Frame();
    const uint8_t *pressed = key_table;
    const uint8_t *held = key_table ? key_table + 128 : nullptr;
    if (held && held[KEY_CTRL] && pressed[KEY_SPACE]) {
        MainLoop();
    } else if (Registers[REG_GAME_PAUSE] > 1) {
        Registers[REG_GAME_PAUSE]--;
        MainLoop();
    }
    if (held && held[KEY_CTRL] && pressed[KEY_9])
        Registers[REG_GAME_PAUSE] = 0;
}

} // namespace

void Run_Frame()
{
    if (Registers[REG_DRAW_MODE] != NewMode)
        Do_Set_Screen_Mode();
    FrontEnd.ReadKeys();
    Map_Keys();
    if (Registers[REG_GAME_PAUSE] && PalFade <= 0) {
        Run_Paused_Frame();
    } else {
        DoNetplay();
        MainLoop();
    }
    TestHotKeys();
    // The frame's sound requests go to the audio side.
    Service_Audio();
}
