// The keys the engine answers itself whatever game runs, and the front ends' menu commands.
#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "base/frontend.h"
#include "base/sys.h"
#include "files/files.h"
#include "game/flow/flow.h"
#include "game/game.h"
#include "game/load/gameload.h"
#include "game/start/start.h"
#include "net/net.h"
#include "objects/objects.h"
#include "script/script.h"
#include "sound/sound.h"

#include <algorithm>
#include <cstdio>

uint8_t WinMenuPressedKey;

namespace {

constexpr uint8_t KEY_ESC = 1;
constexpr uint8_t KEY_CTRL = 29;
constexpr uint8_t KEY_F4 = 62;
constexpr uint8_t KEY_F5 = 63;
constexpr uint8_t KEY_F6 = 64;
constexpr uint8_t KEY_F7 = 65;
constexpr uint8_t KEY_F10 = 68;

} // namespace

void TestHotKeys()
{
    if (!key_table)
        return;
    const uint8_t *held = key_table + 128;
    if (held[KEY_ESC]) {
        GameRunning = 0;
        FrontEnd.Quit();
        return;
    }
    if (!(held[KEY_F4] || held[KEY_F10] || held[KEY_F7] || held[KEY_F5] || held[KEY_F6])) {
        WinMenuPressedKey = 0;
        return;
    }
    if (WinMenuPressedKey)
        return;
    WinMenuPressedKey = 1;
    int32_t *r = Registers;
    if (held[KEY_F4]) {
        FrontEnd.ToggleFullScreen();
    } else if (held[KEY_F10]) {
        r[REG_DISPLAY_FLAGS] ^= 1;
    } else if (held[KEY_F7] && held[KEY_CTRL]) {
        AddMessage(r[REG_VSYNC] & 1 ? "VSync Off" : "VSync On");
        r[REG_VSYNC] ^= 1;
    } else if (held[KEY_F7]) {
        r[REG_FRAME_LOCK] ^= 1;
        AddMessage(r[REG_FRAME_LOCK] & 1 ? "FrameLock On" : "FrameLock Off");
    } else if (held[KEY_F5]) {
        if (r[REG_FRAME_SKIP] > 0)
            r[REG_FRAME_SKIP]--;
        if (r[REG_FRAME_SKIP] == 0) {
            Restore_Draw_Entries();
            r[REG_FRAME_SKIP_PHASE] = 0;
        }
        AddMessagef("FrameSkip = %d", r[REG_FRAME_SKIP]);
    } else {
        r[REG_FRAME_SKIP]++;
        AddMessagef("FrameSkip = %d", r[REG_FRAME_SKIP]);
    }
}

// The picture as it lies in the render buffer: the views one below the other.
static int Render_Buffer_Shot_Height()
{
    const int64_t views = Play_Type == 2 ? 2 : 1;
    return int(std::clamp<int64_t>(int64_t(Registers[REG_VIEW_HEIGHT]) * views, 0, 0xFFFF));
}

void Save_Render_Buffer_Shot(int32_t number)
{
    Save_TGA_Size(number, Registers[REG_VIEW_WIDTH], Render_Buffer_Shot_Height());
}

std::vector<uint8_t> Render_Buffer_Shot()
{
    return Render_Buffer_TGA(Registers[REG_VIEW_WIDTH], Render_Buffer_Shot_Height());
}

void Save_ScreenShot()
{
    const int32_t number = Registers[REG_SCREENSHOT_NUMBER];
    Save_Render_Buffer_Shot(number);
    AddMessagef("Saved sh%06d.tga", number);
    Registers[REG_SCREENSHOT_NUMBER]++;
    WinMenuPressedKey = 1;
}

void Go_To_GameSelect()
{
    if (Game_Mode == 0 && Registers[REG_LEVEL_STATE] == 1) {
        // The other player's copy sees the connection end rather than wait for this one.
        Close_NetPlay();
        Close_Script_Files();
        ClosePack();
        SysChangeFolder(DataFolder);
        Clear_All_Fonts();
        Blankify_Level();
        Blankify_Tiles();
        Clear_Objects();
        Registers[REG_ACT_LOADED] = Registers[REG_ZONE_LOADED] = 255;
        tilefile[0] = levfile[0] = solidfile[0] = 0;

        Set_Draw_Mode(0);
        SetGameFolder(DataFolder);
        Initialize_Art();
        Read_Font_File("fonts.def", 0);
        SysChangeFolder(MainFolder);
        // The game's music and effects stop at once: the selection screen does not wait for the
        // sound as a level change does.
        Game_Mode = 128;
        Request_Silence(SilenceClears::MusicFrames);
    }
    // Back from a game that never connected: the main menu offers the network rows again.
    if (NetActive == 0)
        NetActive = 2;
    DBTabSelection = -2;
    DBMenuSelection = 0;
}

void Toggle_2P_Mode()
{
    if (Play_Type <= 1) {
        Play_Type = 2;
        if (Registers[REG_DRAW_MODE] <= 1)
            Set_Draw_Mode(2);
    } else {
        Play_Type = 0;
        if (Registers[REG_DRAW_MODE] > 0) {
            Set_Draw_Mode(0);
            Registers[REG_PALETTE_BANK] = 0;
        }
    }
    Switch_Palette(Registers[REG_LEVEL_PALETTE]);
    Restore_Global_Colors();
}
