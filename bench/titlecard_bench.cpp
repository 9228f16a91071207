// Drawing a status object of 20 windows and 200 items (sprites and texts in turn) in the 8-bit
// 320 x 240 draw mode (the 32-bit one draws no windows), beside the same window sprite and window text calls made directly from a
// list recorded once, timed in the same run by the thread's processor time.
#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "objects/objects.h"
#include "objects/passes/passes.h"
#include "objects/spawn/spawn.h"
#include "script/script.h"
#include "script_fixture.h"
#include "statdef_fixture.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint32_t WINDOWS = 20;
constexpr uint32_t ITEMS = 200;

// One draw the status object makes, as recorded.
struct Call {
    bool text;
    SpriteFrame *frame;
    std::string string;
    FontEntry *font;
    int32_t camx, camy, x, y, x1, x2, y1, y2;
};
std::vector<Call> Calls;
WindowSpriteDrawFunc Real_Window_Sprite;

uint8_t Record_Sprite(SpriteFrame *frame, int32_t camx, int32_t camy, int32_t x, int32_t y, int32_t x1,
                      int32_t x2, int32_t y1, int32_t y2)
{
    Calls.push_back({false, frame, "", nullptr, camx, camy, x, y, x1, x2, y1, y2});
    return 1;
}

void Record_Text(const char *text, int32_t x, int32_t y, FontEntry *font, int32_t x1, int32_t x2, int32_t y1,
                 int32_t y2)
{
    Calls.push_back({true, nullptr, text, font, 0, 0, x, y, x1, x2, y1, y2});
}

void Fill(SpriteFrame &frame)
{
    const size_t size = size_t(frame.Width) * frame.Height;
    frame.Pixels = static_cast<uint8_t *>(CheckedAlloc(size, "bench pixels"));
    for (size_t i = 0; i < size; i++)
        frame.Pixels[i] = i % 4 ? uint8_t(1 + i % 200) : 0;
}

// Windows in a tree three deep under the screen window, each 120 x 60 and offset from its parent;
// items spread over them, 16 x 16 sprites and five-letter texts in turn.
struct Menu {
    ScriptWorld world{0};

    Menu()
    {
        Set_Draw_Mode(0);
        for (uint32_t i = 0; i < 256; i++)
            Palettes[i] = 0x010101u * i;
        LongPal = Palettes;
        Registers[REG_VIEW_WIDTH] = 320;
        Registers[REG_VIEW_HEIGHT] = 240;
        Stat_Banks(1);
        Stat_Fonts(1);
        Stat_Def_Parts parts;
        for (uint32_t w = 0; w < WINDOWS; w++) {
            const int32_t parent = w < 4 ? -1 : int32_t(w / 4 - 1);
            parts.windows.push_back(Stat_Window(parent, int32_t(w % 4) * 70, 20, 0, 0, 119, 59));
        }
        for (uint32_t i = 0; i < ITEMS; i++) {
            const bool sprite = i % 2 == 0;
            parts.items.push_back(Stat_Item(sprite ? 0 : 10, int32_t(i % WINDOWS), int32_t(i % 7) * 12,
                                            int32_t(i % 3) * 16, 0, sprite ? STAT_NO_ANIMATION : 0, 16, 16));
        }
        parts.texts = {"Score"};
        parts.sprite_lists = {{{16, 16}}};
        StatusObjectDef &def = Make_Stat_Def(0, parts);
        // Pixels for the sprite and the glyphs, every fourth transparent (the frames own them).
        Fill(def.SpriteLists[0][0]);
        for (uint32_t g = 0; g < Font_Get_Num_Chars(&Fonts[0]); g++)
            Fill(Fonts[0].Glyphs[g]);
        const int32_t params[] = {0};
        SpawnObject(OBJ_STATUS, 0, 0, 5, 0, 0, params, 1);
        CurrObj = SpawnedObject;
        CurrObjValues = CurrObj->Values;

        // The calls the drawing makes, recorded once for the direct side.
        Real_Window_Sprite = Blitters.Window_Draw_Sprite;
        Blitters.Window_Draw_Sprite = Record_Sprite;
        Stat_Text.Blit_String_Window = Record_Text;
        Draw_Titlecard();
        Blitters.Window_Draw_Sprite = Real_Window_Sprite;
        Stat_Text.Blit_String_Window = Blit_String_Window;
    }
};

void Draw_Menu()
{
    Draw_Titlecard();
}

void Direct_Calls()
{
    for (const Call &c : Calls) {
        if (c.text)
            Blit_String_Window(c.string.c_str(), c.x, c.y, c.font, c.x1, c.x2, c.y1, c.y2);
        else
            Real_Window_Sprite(c.frame, c.camx, c.camy, c.x, c.y, c.x1, c.x2, c.y1, c.y2);
    }
}

constexpr int BATCH = 16;

template <void (*F)()> void Batch()
{
    for (int i = 0; i < BATCH; i++)
        F();
}

void BM_DrawTitlecardBesideDirectCalls(benchmark::State &state)
{
    static Menu menu;
    Times drawn, direct;
    for (auto _ : state) {
        drawn.Add(Batch<Draw_Menu>);
        direct.Add(Batch<Direct_Calls>);
    }
    if (Calls.size() < ITEMS / 2)
        state.SkipWithError("the menu drew fewer items than it holds");
    const double runs = double(state.iterations()) * BATCH;
    state.counters["calls"] = double(Calls.size());
    state.counters["drawn_us"] = drawn.cpu * 1e6 / runs;
    state.counters["direct_us"] = direct.cpu * 1e6 / runs;
    state.counters["ratio_cpu"] = drawn.cpu / direct.cpu;
}
BENCHMARK(BM_DrawTitlecardBesideDirectCalls)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
