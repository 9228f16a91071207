/*
 * Keeps the level's tile palettes and turns their entries into palette register colours.
 * Palette_Entry_Register maps entries to registers. Each entry steps through its own colours on
 * per-step delays, and some entries start rotations over a range of entries. Reset_Palette and
 * Waterize_Palette write the current colours and also record them in the OldPal arrays.
 * Animate_Palette advances rotations and steps once per call and rewrites what moved, and
 * Reset_Animated_Colors rewrites only the animated entries. The palette used is chosen by
 * REG_LEVEL_PALETTE, and registers are written directly only while REG_LEVEL_STATE is nonzero.
 */
#include "game/game.h"

#include "CommonIO/CommonIO.h"
#include "script/script.h"

TilePalette *Tile_Palette;
uint8_t Num_Palettes;
bool Level_Palette_Loaded;

static const uint8_t Black[3] = {0, 0, 0};

TilePalette *Level_Palette(int32_t number)
{
    if (!Tile_Palette || (uint32_t)number >= Num_Palettes)
        return nullptr;
    return &Tile_Palette[number];
}

// With 256 or more entries, entry e goes to register e + 256 for e below 256. Otherwise entries
// 0-63 keep their number and entries 64-191 move up by 64 (e = 100 gives 164). Any other entry,
// negative or past count, gives -1.
int Palette_Entry_Register(uint16_t count, int e)
{
    if (e < 0 || e >= count)
        return -1;
    if (count >= 256)
        return e < 256 ? e + 256 : -1;
    if (e < 64)
        return e;
    if (e < 192)
        return e + 64;
    return -1;
}

// The colour of the entry's current step; an entry without steps is black.
static const uint8_t *Entry_Colour(const PaletteEntry *entry)
{
    if (entry->step >= entry->steps)
        return Black;
    return entry->colours + entry->step * 3;
}

// Each channel is halved and the tint is added, and the sum is truncated to 8 bits.
static void Halve_And_Tint(const uint8_t *from, const uint8_t *tint, uint8_t *to)
{
    for (int c = 0; c < 3; c++)
        to[c] = (uint8_t)(from[c] / 2 + tint[c]);
}

// The last entry of the rotation that entry i starts with target t, kept inside the palette.
static int Rotation_End(const TilePalette *pal, int i, uint16_t t, bool *forward)
{
    int end;
    // In a large palette a target of 256 or more rotates forward and 256 is taken off it.
    // Otherwise a target at or past the next 64-entry block rotates forward and 64 is taken off.
    // For i = 70 the block ends at 128, so t = 140 gives a forward end of 76, and t = 100 gives a
    // backward end of 100.
    if (pal->count >= 256)
        *forward = t >= 256, end = *forward ? t - 256 : t;
    else
        *forward = t >= (i & ~63) + 64, end = *forward ? t - 64 : t;
    return end < pal->count ? end : pal->count - 1;
}

// Writes entry i's current colour into its register, and the water copy when it has one.
static void Write_Entry(const TilePalette *pal, int i)
{
    const uint8_t *colour = Entry_Colour(pal->entries[i]);
    Set_Palette_Register(Palette_Entry_Register(pal->count, i), colour);
    // Only palettes under 256 entries have water copies, and only for entries 0-63, which go to
    // registers 128-191.
    if (pal->water && pal->count < 256 && i < 64) {
        uint8_t water[3];
        Halve_And_Tint(colour, pal->tint, water);
        Set_Palette_Register(i + 128, water);
    }
}

void Reset_Palette()
{
    const TilePalette *pal = Level_Palette(Registers[REG_LEVEL_PALETTE]);
    if (!pal)
        return;
    // The OldPal arrays are filled in either state, and entries that map to no register are left
    // out.
    const bool live = Registers[REG_LEVEL_STATE] != 0;
    for (int e = 0; e < pal->count; e++) {
        const int reg = Palette_Entry_Register(pal->count, e);
        if (reg < 0)
            continue;
        const uint8_t *colour = Entry_Colour(pal->entries[e]);
        if (live)
            Set_Palette_Register(reg, colour);
        OldPalRed[reg] = colour[0];
        OldPalGreen[reg] = colour[1];
        OldPalBlue[reg] = colour[2];
    }
    for (int c = 0; c < 3; c++) {
        OldPalWater[c] = pal->tint[c];
        if (live)
            Water_Color[c] = pal->tint[c];
    }
}

void Animate_Palette()
{
    TilePalette *pal = Level_Palette(Registers[REG_LEVEL_PALETTE]);
    if (!pal)
        return;
    PaletteEntry **entries = pal->entries;
    int range_end = 0;
    // Entry 0 is never animated, and the loop starts at 1.
    for (int i = 1; i < pal->count; i++) {
        const uint16_t target = pal->rot_target[i];
        // A nonzero target makes entry i the start of a rotation. rot_counter counts up to
        // rot_delay, and on the next call it resets and the range shifts by one. Forward, i = 2
        // and end = 4 turn [A,B,C] into [B,C,A]; backward the last entry moves to the front.
        if (target) {
            bool forward;
            range_end = Rotation_End(pal, i, target, &forward);
            if (pal->rot_counter[i] < pal->rot_delay[i]) {
                pal->rot_counter[i]++;
            } else {
                pal->rot_counter[i] = 0;
                if (forward) {
                    PaletteEntry *first = entries[i];
                    for (int k = i; k < range_end; k++)
                        entries[k] = entries[k + 1];
                    if (range_end > i)
                        entries[range_end] = first;
                } else if (range_end > i) {
                    PaletteEntry *last = entries[range_end];
                    for (int k = range_end; k > i; k--)
                        entries[k] = entries[k - 1];
                    entries[i] = last;
                }
            }
        }

        // The entry is read after the rotation, so its step advances with the entry now in slot i.
        PaletteEntry *entry = entries[i];
        bool changed = false;
        if (entry->steps >= 2) {
            // The tick counts up to the current step's delay, then the step moves on and wraps to
            // 0 after the last one.
            if (entry->step < entry->steps && entry->tick < entry->step_delays[entry->step]) {
                entry->tick++;
            } else {
                entry->tick = 0;
                entry->step = entry->step + 1 < entry->steps ? entry->step + 1 : 0;
                changed = true;
            }
        }

        // Every entry up to range_end is rewritten on every call, rotated or not. An entry past
        // the range with no new step clears range_end, so later entries are not treated as inside
        // it.
        if (changed || i <= range_end)
            Write_Entry(pal, i);
        else
            range_end = 0;
    }
}

void Reset_Animated_Colors()
{
    const TilePalette *pal = Level_Palette(Registers[REG_LEVEL_PALETTE]);
    if (!pal)
        return;
    int range_end = 0;
    for (int i = 1; i < pal->count; i++) {
        const uint16_t target = pal->rot_target[i];
        if (target) {
            bool forward;
            // Only a rotation whose counter is 0 (just rotated or never counted) has its range
            // rewritten. A counting one clears range_end.
            range_end = pal->rot_counter[i] == 0 ? Rotation_End(pal, i, target, &forward) : 0;
        }
        // Entries with two or more steps are always rewritten.
        if (i <= range_end || pal->entries[i]->steps >= 2)
            Write_Entry(pal, i);
    }
}

void Waterize_Palette()
{
    const TilePalette *pal = Level_Palette(Registers[REG_LEVEL_PALETTE]);
    if (!pal)
        return;
    const bool live = Registers[REG_LEVEL_STATE] != 0;
    // Registers 128-255 become halved, tinted copies of registers 0-127. The source is read from
    // the live registers when live, and from the OldPal arrays otherwise.
    for (int j = 128; j < 256; j++) {
        const int src = j - 128;
        uint8_t from[3];
        if (live) {
            Get_Palette_Register(src, from);
        } else {
            from[0] = OldPalRed[src];
            from[1] = OldPalGreen[src];
            from[2] = OldPalBlue[src];
        }
        uint8_t water[3];
        Halve_And_Tint(from, pal->tint, water);
        if (live)
            Set_Palette_Register(j, water);
        OldPalRed[j] = water[0];
        OldPalGreen[j] = water[1];
        OldPalBlue[j] = water[2];
    }
}
