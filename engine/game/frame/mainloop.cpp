// One engine frame: debug keys, frame skipping, fades, the game mode, messages and presentation.
#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"
#include "base/base.h"
#include "base/frontend.h"
#include "files/files.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "net/screen/screen.h"
#include "net/screen/screen.h"
#include "script/script.h"
#include "sound/sound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

uint8_t OldGameMode;
int8_t PF_FirstScreen;
uint8_t MessagesVisible = 1;

namespace {

constexpr uint8_t KEY_O = 24;
constexpr uint8_t KEY_R = 19;
constexpr uint8_t KEY_CTRL = 29;
constexpr uint8_t KEY_ALT = 56;

// One step of every frame that skipping leaves undrawn (register 250 = frames skipped between
// drawn frames, register 249 = phase): the draw entries are swapped for empty ones at the start
// of a skipped run and restored on the frame that ends it.
void Frame_Skip_Step()
{
    const int32_t skip = Registers[REG_FRAME_SKIP];
    if (skip == 0)
        return;
    if (Registers[REG_GAME_PAUSE]) {
        Registers[REG_FRAME_SKIP_PHASE] = 0;
        if (skip < 0)
            Restore_Draw_Entries();
        return;
    }
    const int32_t phase = Registers[REG_FRAME_SKIP_PHASE]++;
    if (phase == 0) {
        Skip_Draw_Entries();
    } else if (Registers[REG_FRAME_SKIP_PHASE] > skip) {
        Restore_Draw_Entries();
        Registers[REG_FRAME_SKIP_PHASE] = 0;
    }
}

// One fade step on both banks (sign +1 or -1; kind 1 target, 2 black, 3 white). Each routine
// clears PalFade when its bank is done, so the request ends only when both banks are done.
void Fade_Both_Banks(int8_t sign, int8_t kind)
{
    void (*const fade)() = kind == 1 ? Target_Fade : kind == 2 ? Black_Fade : White_Fade;
    Select_Palette_Bank(0);
    fade();
    PF_FirstScreen = PalFade;
    PalFade = int8_t(sign * kind);
    Select_Palette_Bank(1);
    fade();
    PalFade = int8_t(PalFade | PF_FirstScreen);
}

void Clear_Render_Buffer()
{
    if (double_buffer)
        memset(double_buffer, 0, BufferSize);
}

void Run_Game_Mode()
{
    switch (Game_Mode) {
    case 128:
        Clear_Render_Buffer();
        Game_Selection();
        break;
    case 129:
        Clear_Render_Buffer();
        DownloadMode();
        break;
    case 1:
        SafeSoundKill();
        break;
    case 0:
        if (Registers[REG_LEVEL_STATE]) {
            Do_Level();
        } else {
            const uint8_t waiting = soundwaitcount;
            SafeSoundKill();
            if (waiting && !soundwaitcount)
                Init_Level();
        }
        break;
    default:
        break;
    }
}

void Slide_Volume(std::atomic<uint8_t> &volume, const std::atomic<uint8_t> &target)
{
    // The mixer sets the volumes to 0 at a jingle's end: a step from a value read before that is
    // not stored over it (the step is then taken from 0 next time).
    uint8_t now = volume.load(std::memory_order_relaxed);
    const uint8_t wanted = target.load(std::memory_order_relaxed);
    if (now != wanted)
        volume.compare_exchange_strong(now, now < wanted ? now + 1 : now - 1, std::memory_order_relaxed);
}

} // namespace

void Select_Palette_Bank(uint8_t bank)
{
    Registers[REG_PALETTE_BANK] = bank;
    SetPalettePtr(bank);
}

void Present_Frame()
{
    Show_Buffer();
    FrontEnd.Present();
}

void MainLoop()
{
    if (NoPack && key_table) {
        const uint8_t *pressed = key_table;
        const uint8_t *held = key_table + 128;
        if (pressed[KEY_R] && held[KEY_ALT])
            Dump_Registers();
        if (held[KEY_CTRL] && held[KEY_O])
            return;
    }
    Frame_Skip_Step();

    if (PalFade > 0) {
        if (PalFade <= 3)
            Fade_Both_Banks(1, PalFade);
        DrawScreens();
        Present_Frame();
    } else {
        if (Registers[REG_FRAME_SKIP_PHASE] == 0 && Registers[REG_LEVEL_STATE] == 0) {
            Clear_Render_Buffer();
            Present_Frame();
        }
        if (PalFade < 0 && PalFade >= -3)
            Fade_Both_Banks(-1, int8_t(-PalFade));
        OldGameMode = Game_Mode;
        Select_Palette_Bank(0);
        Run_Game_Mode();
        if (MessagesVisible)
            DrawMessages();
        if ((Registers[REG_DISPLAY_FLAGS] & 1) && NumFonts) {
            char text[16];
            snprintf(text, sizeof text, "%5d", curfps);
            Blit_String(text, Registers[REG_VIEW_WIDTH] - 40, 8, &Fonts[0]);
        }
    }

    if (Registers[REG_FRAME_SKIP_PHASE] == 0)
        Present_Frame();

    if (Registers[REG_FRAME_COUNTER] & 1) {
        Slide_Volume(musvol, mustarg);
        Slide_Volume(sfxvol, sfxtarg);
    }
    Registers[REG_FRAME_COUNTER]++;
}

void DrawMessages()
{
    const int32_t width = Registers[REG_VIEW_WIDTH];
    const int32_t height = Registers[REG_VIEW_HEIGHT];
    const int64_t pitch = Registers[REG_BUFFER_WIDTH];
    const uint32_t pixel = ColorMode ? 4 : 1;
    if (NumFonts && std::any_of(MessageTimer, MessageTimer + MESSAGE_LINES, [](uint8_t t) { return t != 0; }))
        Show_Messages_In_Engine_Colours();
    for (int i = 0; i < MESSAGE_LINES; i++) {
        if (!MessageTimer[i])
            continue;
        MessageTimer[i]--;
        const int32_t y = 10 * i + height - 480;
        if (int64_t(y) * pitch <= 0)
            continue;
        // The band is as wide as the line's characters, at most the view: a long line never
        // spills into the next row.
        const int64_t chars = int64_t(strnlen(MessageStrings[i], MESSAGE_LENGTH));
        const int64_t band = std::min<int64_t>(chars * 8, std::max(width, 0));
        if (double_buffer) {
            for (int32_t row = y; row < y + 8; row++) {
                const uint64_t start = uint64_t(row * pitch) * pixel;
                if (start + uint64_t(band) * pixel > BufferSize)
                    break;
                if (ColorMode) {
                    uint32_t *to = reinterpret_cast<uint32_t *>(double_buffer + start);
                    std::fill(to, to + band, LongPal ? LongPal[0] : 0);
                } else {
                    memset(double_buffer + start, 0, size_t(band));
                }
            }
        }
        if (NumFonts)
            Blit_String(MessageStrings[i], 0, y + 8, &Fonts[0]);
    }
}

void Reset_Frame()
{
    OldGameMode = 0;
    soundwaitcount = 0;
    PF_FirstScreen = 0;
    MessagesVisible = 1;
}
