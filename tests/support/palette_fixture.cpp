/*
 * Builds level palettes in memory and points the engine's palette globals at them: each Store owns
 * the colour and delay arrays that its entry records point into, Install copies every store's
 * TilePalette into installed for Tile_Palette, and the destructor hands back only globals still
 * pointing here.
 */
#include "palette_fixture.h"

#include "CommonIO/CommonIO.h"
#include "script/script.h"

LevelPalettes::LevelPalettes() : registers(512, 0)
{
    Registers = registers.data();
    Num_Registers = (uint32_t)registers.size();
}

LevelPalettes::~LevelPalettes()
{
    // Left alone when another owner has replaced them since.
    if (Registers == registers.data()) {
        Registers = nullptr;
        Num_Registers = 0;
    }
    if (Tile_Palette == installed.data() && !installed.empty()) {
        Tile_Palette = nullptr;
        Num_Palettes = 0;
    }
}

int LevelPalettes::Add(uint16_t count, bool water, RGB tint)
{
    auto s = std::make_unique<Store>();
    // Sized once before the loop, so the record pointers pushed into order stay valid.
    s->records.resize(count);
    s->colours.assign(count, std::vector<uint8_t>(3, 0));
    s->delays.assign(count, std::vector<uint8_t>(1, 0));
    s->target.assign(count, 0);
    s->delay.assign(count, 0);
    s->counter.assign(count, 0);
    for (int e = 0; e < count; e++) {
        s->records[e] = PaletteEntry{s->colours[e].data(), s->delays[e].data(), 1, 0, 0};
        s->order.push_back(&s->records[e]);
    }
    s->palette.entries = s->order.data();
    s->palette.rot_target = s->target.data();
    s->palette.rot_delay = s->delay.data();
    s->palette.rot_counter = s->counter.data();
    s->palette.tint[0] = tint[0];
    s->palette.tint[1] = tint[1];
    s->palette.tint[2] = tint[2];
    s->palette.water = water ? 1 : 0;
    s->palette.count = count;
    // Held by unique_ptr, so adding stores never moves the arrays the palette points into.
    stores.push_back(std::move(s));
    return (int)stores.size() - 1;
}

void LevelPalettes::Steps(int palette, int e, const std::vector<PaletteStep> &steps)
{
    Store &s = *stores[palette];
    s.colours[e].clear();
    s.delays[e].clear();
    for (const PaletteStep &step : steps) {
        s.colours[e].insert(s.colours[e].end(), step.colour.begin(), step.colour.end());
        s.delays[e].push_back(step.delay);
    }
    // Rebuilt because clear and insert may have moved the colour and delay data.
    s.records[e] = PaletteEntry{s.colours[e].data(), s.delays[e].data(), (uint8_t)steps.size(), 0, 0};
}

void LevelPalettes::Rotate(int palette, int e, uint16_t target, uint8_t delay)
{
    stores[palette]->target[e] = target;
    stores[palette]->delay[e] = delay;
}

void LevelPalettes::Install()
{
    // Copies of the palettes: stores added later need another Install, but the copies still point
    // into the stores, so Steps and Rotate show through.
    installed.clear();
    for (auto &s : stores)
        installed.push_back(s->palette);
    Tile_Palette = installed.data();
    Num_Palettes = (uint8_t)installed.size();
}

RGB Reg(int index)
{
    RGB c;
    Get_Palette_Register(index, c.data());
    return c;
}

RGB Target(int index)
{
    return {OldPalRed[index], OldPalGreen[index], OldPalBlue[index]};
}

void SetReg(int index, RGB colour)
{
    Set_Palette_Register(index, colour.data());
}
