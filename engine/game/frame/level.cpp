// The level: the wait for sound to stop, Init_Level, Do_Level and the drawing of both views.
#include "CommonIO/CommonIO.h"
#include "CommonIO/render/render.h"
#include "Scrollers/Scrollers.h"
#include "brask/brask.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/load/gameload.h"
#include "objects/passes/passes.h"
#include "game/game.h"
#include "game/load/gameload.h"
#include "game/start/start.h"
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "sound/sound.h"

#include <cstdio>

uint8_t soundwaitcount;

namespace {

// Frames from the silence request to the level load.
constexpr uint8_t SOUND_WAIT_FRAMES = 16;
// Bit of Player_Flags: the camera follows the player's view position.
constexpr int32_t FLAG_PLACE_CAMERA = 1 << 4;
// Bits of register 2.
constexpr int32_t PAUSE_PALETTE_CYCLING = 1 << 0;
constexpr int32_t PAUSE_TILE_ANIMATION = 1 << 1;
// Bit of register 248: music of the tracker module.
constexpr int32_t DISPLAY_TRACKER_MUSIC = 1 << 1;

// Reloads the level palette of the bank from the tile set, its water tint too.
void Reload_Bank_Palette(uint8_t bank)
{
    Select_Palette_Bank(bank);
    if (!Num_Palettes)
        return;
    Registers[REG_LEVEL_PALETTE] = 0;
    Registers[REG_BANK_PALETTE_0 + bank] = 0;
    Reset_Palette();
    const TilePalette *palette = Level_Palette(Registers[REG_LEVEL_PALETTE]);
    if (palette && palette->water)
        Waterize_Palette();
}

// Palette cycling of the bank being drawn, unless paused or a fade is pending.
bool Palette_Cycles()
{
    return !(Registers[REG_PAUSE_BITS] & PAUSE_PALETTE_CYCLING) && PalFade == 0;
}

// Runs one pass of the game scheduler.
void Process_Game_Funcs()
{
    CurrFuncStruct = &GameFuncStruct;
    Process_Funcs();
}

// Level start: the `Before` function of the player's movement mode runs at once in its own
// scripts, with the player loop; the loop handler is the game functions' afterwards.
void Run_Player_Mode_Function(PlayerSlot &slot)
{
    Switch_Loop_Handler(Player_Loop);
    CurrFuncStruct = &slot.Scripts;
    Func_RunFunction(Player_Mode_Function(slot.Vars[Player_Type], slot.Vars[Player_Movement_Mode], false));
    Switch_Loop_Handler(Func_Loop);
}

} // namespace

void SafeSoundKill()
{
    if (soundwaitcount) {
        if (--soundwaitcount == 0)
            Game_Mode = 0;
        return;
    }
    soundwaitcount = SOUND_WAIT_FRAMES;
    Registers[REG_DISPLAY_FLAGS] &= ~DISPLAY_TRACKER_MUSIC;
    Request_Silence();
}

void Place_Camera()
{
    const int32_t q = Registers[REG_CURRENT_PLAYER];
    if ((q != 0 && q != 1) || !Players[q].Vars)
        return;
    const int32_t *vars = Players[q].Vars;
    int32_t *r = Registers;
    int32_t x = vars[Player_VP_XPan] + vars[Player_VPX];
    int32_t y = vars[Player_VP_YPan] + vars[Player_VPY];
    // The lower bound is tested first, so where both are broken the upper one wins.
    if (!r[REG_WRAP_X_ON_P0 + q]) {
        if (x < r[REG_LEFT_BOUND_P0 + q])
            x = r[REG_LEFT_BOUND_P0 + q];
        if (x > r[REG_RIGHT_BOUND_P0 + q] - r[REG_VIEW_WIDTH])
            x = r[REG_RIGHT_BOUND_P0 + q] - r[REG_VIEW_WIDTH];
    }
    if (!r[REG_WRAP_Y_ON_P0 + q]) {
        if (y < r[REG_TOP_BOUND_P0 + q])
            y = r[REG_TOP_BOUND_P0 + q];
        if (y > r[REG_BOTTOM_BOUND_P0 + q] - r[REG_VIEW_HEIGHT])
            y = r[REG_BOTTOM_BOUND_P0 + q] - r[REG_VIEW_HEIGHT];
    }
    r[REG_VIEW_X_P0 + q] = x;
    r[REG_VIEW_Y_P0 + q] = y;
}

void Init_Level()
{
    for (uint32_t reg = REG_WRAP_X_ON_P0; reg <= REG_PLANE_OFFSET_Y_P1; reg++)
        Registers[reg] = 0;
    Clear_Objects();
    const bool check_act = Check_Start_Act;
    Check_Start_Act = false;

    if (Registers[REG_ZONE_LOADED] != Registers[REG_ZONE_TO_RUN])
        Read_Zone_File();
    if (Registers[REG_ACT_LOADED] != Registers[REG_ACT_TO_RUN] ||
        Registers[REG_ZONE_LOADED] != Registers[REG_ZONE_TO_RUN]) {
        Reload_Bank_Palette(1);
        Reload_Bank_Palette(0);
        if (NumOfActs && Registers[REG_ACT_TO_RUN] >= NumOfActs) {
            if (check_act) {
                char text[128];
                snprintf(text, sizeof text, "Act %d is not defined in zone %d, which defines %u",
                         Registers[REG_ACT_TO_RUN], Registers[REG_ZONE_TO_RUN], NumOfActs);
                CMDLN_Error(text);
            }
            Registers[REG_ACT_TO_RUN] = 0;
        }
        Read_Act_Data();
    }

    Freshen_Game_Func_Pointers();
    Freshen_Object_AniFunc_Pointers();

    for (uint32_t p = 0; p < NumPlayerStructs; p++) {
        Make_Player_Current(p);
        PlayerSlot &slot = Players[p];
        slot.Active = 0;
        if (slot.Vars) {
            slot.Vars[Player_Type] = slot.Type;
            slot.Vars[Player_Curr_Boundary] = 65535;
        }
    }

    RealCurrObj = Object[0];
    // Frees every slot; a pass of the game scheduler running now ends.
    CurrFuncStruct = &GameFuncStruct;
    Func_Stop_All_Funcs();

    Make_Player_Current(0);
    Select_Palette_Bank(0);
    Func_CallFunction(ActInitInitFunc);
    Process_Game_Funcs();

    Registers[REG_ZONE_LOADED] = Registers[REG_ZONE_TO_RUN];
    Registers[REG_ACT_LOADED] = Registers[REG_ACT_TO_RUN];

    for (uint32_t p = 0; p < NumPlayerStructs; p++) {
        Make_Player_Current(p);
        PlayerSlot &slot = Players[p];
        if (slot.Vars) {
            // Arithmetic halving: an odd or negative view size rounds toward minus infinity.
            slot.Vars[Player_VPX] = slot.Vars[Player_X_Pos] - (Registers[REG_VIEW_WIDTH] >> 1);
            slot.Vars[Player_VPY] = slot.Vars[Player_Y_Pos] - (Registers[REG_VIEW_HEIGHT] >> 1);
            if (slot.Vars[Player_Type] >= 0 && slot.Vars[Player_Type] < Num_Player_Types && slot.Active)
                Run_Player_Mode_Function(slot);
        }
        // The mode function may have made another player current.
        const int32_t q = Registers[REG_CURRENT_PLAYER];
        if (q != 0 && q != 1)
            continue;
        const bool follow = Players[q].Vars && (Players[q].Vars[Player_Flags] & FLAG_PLACE_CAMERA);
        if (follow)
            Place_Camera();
        Check_Boundary_Events();
        for (uint32_t bound = REG_LEFT_BOUND_P0; bound <= REG_BOTTOM_BOUND_P1; bound++)
            Registers[bound] = Registers[bound + 8];
        if (follow)
            Place_Camera();
    }

    Make_Player_Current(0);
    Registers[REG_LEVEL_STATE] = 1;
}

void Do_Level()
{
    if (PalFade <= 0) {
        // Queued audio events run where the game's scripts run: never during a freezing fade.
        Run_Queued_Game_Functions();
        Select_Palette_Bank(0);
        if (!(Registers[REG_PAUSE_BITS] & PAUSE_TILE_ANIMATION)) {
            bgautoscroll++;
            Animate_Tiles();
        }
        Move_Objects();
        Process_Game_Funcs();
    }
    DrawScreens();
    for (uint32_t reg = REG_FIRST_SHAKE; reg <= REG_LAST_SHAKE; reg++) {
        const int32_t shake = Registers[reg];
        if (shake > 0)
            Registers[reg] = -shake;
        else if (shake < 0)
            Registers[reg] = -shake - 1;
    }
}

uint64_t Second_View_Offset()
{
    return uint64_t(uint32_t(Registers[REG_VIEW_WIDTH])) * uint32_t(Registers[REG_VIEW_HEIGHT]) *
           (ColorMode ? 4 : 1);
}

void DrawScreens()
{
    Make_Player_Current(0);
    Select_Palette_Bank(0);
    if (Palette_Cycles())
        Animate_Palette();
    Update_Bounds();
    Registers[REG_CAMERA_X] = Registers[REG_VIEW_X_P0] + Registers[REG_SHAKE_X];
    Registers[REG_CAMERA_Y] = Registers[REG_VIEW_Y_P0] + Registers[REG_SHAKE_Y];
    if (Registers[REG_FRAME_SKIP_PHASE] == 0)
        Get_Plane_Offsets();
    Draw_Objects();

    Make_Player_Current(1);
    Registers[REG_PALETTE_BANK] = 1;
    Update_Bounds();
    Registers[REG_CAMERA_X] = Registers[REG_VIEW_X_P1] + Registers[REG_SHAKE_X];
    Registers[REG_CAMERA_Y] = Registers[REG_VIEW_Y_P1] + Registers[REG_SHAKE_Y];
    if (Play_Type != 2)
        return;
    Select_Palette_Bank(1);
    CopyGlobalPalette();
    if (Palette_Cycles()) {
        if (Registers[REG_BANK_PALETTE_0] == Registers[REG_BANK_PALETTE_1])
            Reset_Animated_Colors();
        else
            Animate_Palette();
    }
    const uint64_t view = Second_View_Offset();
    if (!double_buffer || 2 * view > BufferSize)
        return;
    double_buffer += view;
    if (Registers[REG_FRAME_SKIP_PHASE] == 0)
        Get_Plane_Offsets();
    Draw_Objects();
    double_buffer -= view;
}
