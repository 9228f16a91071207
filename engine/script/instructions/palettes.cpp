// Palette instructions: ranges of entries set, blended and dimmed in the colour sets a mode chooses,
// effects on both banks and fade requests, level-palette switches and the global palette.

#include <algorithm>
#include <cstdint>

#include "CommonIO/CommonIO.h"
#include "CommonIO/render/render.h"
#include "game/flow/flow.h"
#include "game/game.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

namespace {

// ---------------------------------------------------------------------------
// Range modes.
// ---------------------------------------------------------------------------

// The colour sets a range mode writes. Modes 0-5 choose targets and live colours, with or without
// water copies; 6-11 choose as mode - 6 and write the global palette too.
struct RangeSets {
    bool target, live, water, global;
};

bool Range_Sets(int32_t mode, RangeSets &sets)
{
    const uint32_t m = uint32_t(mode);
    if (m > 11)
        return false;
    const uint32_t kind = m % 6;
    sets.target = kind != 1 && kind != 4;
    sets.live = kind != 2 && kind != 5;
    sets.water = kind <= 2;
    sets.global = m >= 6;
    return true;
}

enum class ColourSet { Target, Live, Global };

// The water copy of a colour: halved, then tinted (each component wraps at 8 bits).
void Water_Copy(const uint8_t *colour, const uint8_t *tint, uint8_t *copy)
{
    for (int c = 0; c < 3; c++)
        copy[c] = uint8_t((colour[c] >> 1) + tint[c]);
}

// Entry e of the range gets the rule's colour in every set the mode writes. The rule turns the
// set's present colour into the new one. Writes that would fall outside their array are left out:
// bank entries 0-511, a target's water copy only below 512, global entries 0-255.
template <class Rule>
[[gnu::always_inline]] inline void Write_Entry(const RangeSets &sets, uint32_t k, uint32_t e, const Rule &rule,
                                               const TilePalette *water)
{
    if (e >= uint32_t(PALETTE_REGISTERS))
        return;
    if (sets.target) {
        uint8_t colour[3] = {OldPalRed[e], OldPalGreen[e], OldPalBlue[e]};
        rule(ColourSet::Target, k, colour);
        OldPalRed[e] = colour[0];
        OldPalGreen[e] = colour[1];
        OldPalBlue[e] = colour[2];
        if (sets.water && water && e + 128 < uint32_t(PALETTE_REGISTERS)) {
            uint8_t copy[3];
            Water_Copy(colour, water->tint, copy);
            OldPalRed[e + 128] = copy[0];
            OldPalGreen[e + 128] = copy[1];
            OldPalBlue[e + 128] = copy[2];
        }
    }
    if (sets.live) {
        uint8_t colour[3] = {GetPalette[e * 3], GetPalette[e * 3 + 1], GetPalette[e * 3 + 2]};
        rule(ColourSet::Live, k, colour);
        // This copies on a water palette only, and warns of an entry without a copy whatever the
        // palette, which tells the script's author the mode was meant for the lower entries.
        if (sets.water)
            Set_Palette_Register_Check_Water(int(e), colour);
        else
            Set_Palette_Register(int(e), colour);
    }
    if (sets.global && e < 256) {
        uint8_t colour[3] = {GlobalRed[e], GlobalGreen[e], GlobalBlue[e]};
        rule(ColourSet::Global, k, colour);
        GlobalRed[e] = colour[0];
        GlobalGreen[e] = colour[1];
        GlobalBlue[e] = colour[2];
    }
}

// Entries first + k for k below count (entry numbers are 16 bits wide, so past 65536 entries a
// range would come round to entries it wrote already: it stops there). Target copies are made on
// a water level palette only.
template <class Rule>
void Write_Range(int32_t mode, uint32_t first, uint32_t count, const Rule &rule)
{
    RangeSets sets;
    if (!Range_Sets(mode, sets))
        return;
    const TilePalette *level = Level_Palette(Registers[REG_LEVEL_PALETTE]);
    const TilePalette *water = level && level->water ? level : nullptr;
    count = std::min(count, 65536u);
    Level_Palette_Loaded = true;
    for (uint32_t k = 0; k < count; k++)
        Write_Entry(sets, k, uint16_t(first + k), rule, water);
}

// The entry count of a range instruction: word 3 holds it times 3.
uint32_t Range_Count()
{
    return uint32_t(ThisFunc[3]) / 3;
}

uint32_t Range_First()
{
    return uint32_t(ThisFunc[2]) & 0xFFFF;
}

// Dimming by level L (128 keeps a colour). The live colours take the level again above 63; the
// targets and globals clamp at 63. Both are kept as the engine has always done them, though only
// the first suits 8-bit colours.
inline uint8_t Dim_Live(uint8_t c, uint32_t level)
{
    const uint32_t u = ((c * level) >> 7) & 0xFF;
    return u <= 63 ? uint8_t(u) : uint8_t((u * level) >> 7);
}

inline uint8_t Dim_Clamped(uint8_t c, uint32_t level)
{
    const uint32_t t = (c * level) >> 7;
    return (t & 0xC0) ? 63 : uint8_t(t & 63);
}

// ---------------------------------------------------------------------------
// Bank selection.
// ---------------------------------------------------------------------------

// What selects a bank: registers 1 and 51 and the seven bank pointers. Kept on construction and put
// back exactly on destruction, whatever a script had put in the registers.
class KeptBankSelection {
public:
    KeptBankSelection()
        : bank_(Registers[REG_PALETTE_BANK]), level_(Registers[REG_LEVEL_PALETTE]), live_(GetPalette),
          packed_(LongPal), red_(OldPalRed), green_(OldPalGreen), blue_(OldPalBlue), water_(Water_Color),
          water_target_(OldPalWater)
    {
    }
    ~KeptBankSelection()
    {
        Registers[REG_PALETTE_BANK] = bank_;
        Registers[REG_LEVEL_PALETTE] = level_;
        GetPalette = live_;
        LongPal = packed_;
        OldPalRed = red_;
        OldPalGreen = green_;
        OldPalBlue = blue_;
        Water_Color = water_;
        OldPalWater = water_target_;
    }
    KeptBankSelection(const KeptBankSelection &) = delete;
    KeptBankSelection &operator=(const KeptBankSelection &) = delete;

    int32_t Bank() const { return bank_; }
    // The kept bank's level palette is now this one: selecting the bank again would read it.
    void Level_Switched(int32_t level) { level_ = level; }

private:
    int32_t bank_, level_;
    uint8_t *live_;
    uint32_t *packed_;
    uint8_t *red_, *green_, *blue_, *water_, *water_target_;
};

void Select_Bank(uint8_t bank)
{
    Registers[REG_PALETTE_BANK] = bank;
    SetPalettePtr(bank);
}

// Switch_Palette with register 7 set to show for the palette writers (nonzero: the live colours
// too), its low byte given back afterwards.
class ShowOperand {
public:
    explicit ShowOperand(int32_t show) : kept_(uint8_t(Registers[REG_LEVEL_STATE]))
    {
        Registers[REG_LEVEL_STATE] = show;
    }
    ~ShowOperand() { Registers[REG_LEVEL_STATE] = kept_; }
    ShowOperand(const ShowOperand &) = delete;
    ShowOperand &operator=(const ShowOperand &) = delete;

private:
    uint8_t kept_;
};

void Set_Live(const uint8_t *colour)
{
    for (int i = 0; i < PALETTE_REGISTERS; i++)
        Set_Palette_Register(i, colour);
}

void Live_To_Targets()
{
    for (int i = 0; i < PALETTE_REGISTERS; i++) {
        const uint8_t colour[3] = {OldPalRed[i], OldPalGreen[i], OldPalBlue[i]};
        Set_Palette_Register(i, colour);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Ranges.
// ---------------------------------------------------------------------------

// Colours are taken from their words as compiled, even where the script wrote a register (the
// register form is Func_Set_Palette_Index_Reg).
void Func_Set_Palette_Range()
{
    const int32_t *colours = ThisFunc + 4;
    Write_Range(ThisFunc[1], Range_First(), Range_Count(), [colours](ColourSet, uint32_t k, uint8_t *colour) {
        colour[0] = uint8_t(colours[3 * k]);
        colour[1] = uint8_t(colours[3 * k + 1]);
        colour[2] = uint8_t(colours[3 * k + 2]);
    });
}

void Func_Set_Palette_Index_Reg()
{
    for (int word = 2; word <= 5; word++)
        Test_Register(ThisFunc[word]);
    const uint32_t entry = uint32_t(Registers[ThisFunc[2]]) & 0xFFFF;
    const uint8_t given[3] = {uint8_t(Registers[ThisFunc[3]]), uint8_t(Registers[ThisFunc[4]]),
                              uint8_t(Registers[ThisFunc[5]])};
    Write_Range(ThisFunc[1], entry, 1, [&given](ColourSet, uint32_t, uint8_t *colour) {
        colour[0] = given[0];
        colour[1] = given[1];
        colour[2] = given[2];
    });
}

// Every component halfway toward grey level v; words 5 and 6 are not read.
void Func_Set_PaletteAlpha_Range()
{
    const uint32_t v = uint32_t(Reg_Or_Const(ThisFunc[4])) & 0xFF;
    Write_Range(ThisFunc[1], Range_First(), Range_Count(), [v](ColourSet, uint32_t, uint8_t *colour) {
        for (int c = 0; c < 3; c++)
            colour[c] = uint8_t((colour[c] + v) >> 1);
    });
}

void Func_Dim_Palette_Range()
{
    const int32_t mode = ThisFunc[1];
    const uint32_t level = uint32_t(Reg_Or_Const(ThisFunc[4])) & 0xFFFF;
    // Mode 4 dims the live colours as the targets are dimmed.
    const bool live_clamped = mode == 4;
    Write_Range(mode, Range_First(), Range_Count(), [level, live_clamped](ColourSet set, uint32_t, uint8_t *colour) {
        const bool clamped = set != ColourSet::Live || live_clamped;
        for (int c = 0; c < 3; c++)
            colour[c] = clamped ? Dim_Clamped(colour[c], level) : Dim_Live(colour[c], level);
    });
}

// ---------------------------------------------------------------------------
// Effects and fades.
// ---------------------------------------------------------------------------

// A fade request stores only what a fade clears (-3 ... 3): any other value would freeze the game
// with no fade to end it. A fade that freezes the game ends the script's turn; the script goes on
// with its next instruction once the fade is done.
void Func_Palette_Effect()
{
    static constexpr uint8_t Black[3] = {0, 0, 0};
    static constexpr uint8_t White[3] = {255, 255, 255};
    const int32_t effect = ThisFunc[1];
    if (effect >= 4 && effect <= 9) {
        KeptBankSelection kept;
        for (uint8_t bank = 0; bank < PALETTE_BANKS; bank++) {
            Select_Bank(bank);
            switch (effect) {
            case 4: Set_Live(Black); break;
            case 5: Set_Live(White); break;
            case 6: Live_To_Targets(); break;
            case 7: Target_Fade(); break;
            case 8: Black_Fade(); break;
            default: White_Fade(); break;
            }
        }
        return;
    }
    const int8_t fade = int8_t(effect & 0xFF);
    if (fade < -3 || fade > 3)
        return;
    PalFade = fade;
    if (fade > 0)
        Func_FuncBreak();
}

// ---------------------------------------------------------------------------
// Level palettes and the global palette.
// ---------------------------------------------------------------------------

// Both banks take the palette, the current one first; the selection is as it was, the current
// bank now naming the new palette.
void Func_Switch_Palette()
{
    const int32_t palette = Reg_Or_Const(ThisFunc[1]) & 0xFF;
    ShowOperand show(Reg_Or_Const(ThisFunc[2]));
    KeptBankSelection kept;
    const bool known = Level_Palette(palette) != nullptr;
    const uint8_t first = uint8_t(kept.Bank()) < PALETTE_BANKS ? uint8_t(kept.Bank()) : 0;
    for (uint8_t bank : {first, uint8_t(first ^ 1)}) {
        Select_Bank(bank);
        Switch_Palette(palette);
    }
    if (known && (kept.Bank() == 0 || kept.Bank() == 1))
        kept.Level_Switched(palette);
}

// A bank other than 0 or 1 has no palette to switch.
void Func_Switch_Palette_OneScreen()
{
    const int32_t palette = Reg_Or_Const(ThisFunc[1]) & 0xFF;
    const int32_t bank = Reg_Or_Const(ThisFunc[2]);
    if (bank != 0 && bank != 1)
        return;
    ShowOperand show(Reg_Or_Const(ThisFunc[3]));
    KeptBankSelection kept;
    Select_Bank(uint8_t(bank));
    Switch_Palette(palette);
    if (Level_Palette(palette) && kept.Bank() == bank)
        kept.Level_Switched(palette);
}

// Bank 0 only: the targets always, the live colours and the water copies when show is nonzero.
void Func_Restore_Global_Palette()
{
    const int32_t show = ThisFunc[1];
    KeptBankSelection kept;
    Select_Bank(0);
    Restore_Global_Colors(show);
    const TilePalette *level = Level_Palette(Registers[REG_LEVEL_PALETTE]);
    if (show && level && level->water)
        Waterize_Palette();
}

// The picture is named by the text as written, read through the pack layer like every picture. The
// targets of the current bank take the new colours, which show after a fade toward the targets. A
// picture that cannot be loaded changes nothing (the loader has posted why).
void Func_Load_New_Global_Palette()
{
    const uint32_t number = Text_Operand();
    if (!PCX_Load(Texts[number] ? Texts[number] : "", &temppic, 0))
        return;
    for (int i = 64; i < 256; i++) {
        GlobalRed[i] = temppic.img_palette[i][0];
        GlobalGreen[i] = temppic.img_palette[i][1];
        GlobalBlue[i] = temppic.img_palette[i][2];
    }
    const TilePalette *level = Level_Palette(Registers[REG_LEVEL_PALETTE]);
    const bool upper = level && level->count == 128;
    for (int i = 64; i < 256; i++) {
        if (i >= 128 && (i < 192 || !upper))
            continue;
        OldPalRed[i] = GlobalRed[i];
        OldPalGreen[i] = GlobalGreen[i];
        OldPalBlue[i] = GlobalBlue[i];
    }
}
