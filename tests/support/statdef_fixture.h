// Status-object definitions built by hand, owned by the engine's table as the loaders leave them
// (so that clearing and resetting free them), and fonts whose glyph g is g + 1 pixels wide.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CommonIO/CommonIO.h"
#include "files/files.h"
#include "objects/objects.h"
#include "objects/spawn/spawn.h"
#include "script/script.h"

// A defined window written as in a definition file: parent -2, -1 or n; position and edges as
// numbers or anchor codes.
inline StatWindowDef Stat_Window(int32_t parent, int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom, uint8_t first_selection = 0)
{
    StatWindowDef w{};
    w.Parent = uint8_t(parent);
    w.Active = 1;
    w.X = x;
    w.Y = y;
    w.Left = left;
    w.Top = top;
    w.Right = right;
    w.Bottom = bottom;
    w.FirstSelection = first_selection;
    return w;
}

// An item of the kind in window -2, -1 or n at (x, y); the rest as the kind reads it.
inline StatItemDef Stat_Item(uint8_t kind, int32_t window, int32_t x, int32_t y, uint16_t number = 0,
                             int32_t font_anim = STAT_NO_ANIMATION, uint16_t width = 0, uint16_t height = 0)
{
    StatItemDef item{};
    item.Kind = kind;
    item.Window = uint8_t(window);
    item.Active = 1;
    item.X = x;
    item.Y = y;
    item.Number = number;
    item.Font_Anim = font_anim;
    item.Width = width;
    item.HalfWidth = uint16_t(width >> 1);
    item.Height = height;
    item.HalfHeight = uint16_t(height >> 1);
    return item;
}

// A selection of the live window, with its enter and leave scripts.
inline StatSelection Stat_Selection(uint8_t window, uint8_t enter = 0, uint8_t leave = 0)
{
    StatSelection s{};
    s.Window = window;
    s.EnterScript = enter;
    s.LeaveScript = leave;
    return s;
}

struct Stat_Def_Parts {
    std::vector<StatWindowDef> windows = {};
    std::vector<StatItemDef> items = {};
    std::vector<std::string> texts = {};
    // Sprite lists, each its frames' (width, height).
    std::vector<std::vector<std::pair<int, int>>> sprite_lists = {};
    uint16_t variables = 0;
    uint16_t scripts = 0;   // empty compiled functions
};

template <typename T> T *Stat_Copy(const std::vector<T> &from)
{
    if (from.empty())
        return nullptr;
    T *to = static_cast<T *>(CheckedZalloc(from.size(), sizeof(T), "test"));
    std::memcpy(static_cast<void *>(to), from.data(), from.size() * sizeof(T));
    return to;
}

// Fills definition `index` of the table (which must hold it), freeing what it held.
inline StatusObjectDef &Make_Stat_Def(uint32_t index, const Stat_Def_Parts &parts)
{
    StatusObjectDef &def = Status_Objects[index];
    Free_Status_Object_Def(def);
    def.NumWindows = uint8_t(parts.windows.size());
    def.Windows = Stat_Copy(parts.windows);
    def.FirstWindow = def.NumWindows ? 2 : 1;
    def.NumItems = uint8_t(parts.items.size());
    def.Items = Stat_Copy(parts.items);
    def.NumStatTexts = uint8_t(parts.texts.size());
    if (!parts.texts.empty()) {
        def.StatTexts = static_cast<char **>(CheckedZalloc(parts.texts.size(), sizeof(char *), "test"));
        for (size_t t = 0; t < parts.texts.size(); t++)
            def.StatTexts[t] = CopyText(parts.texts[t].c_str());
    }
    def.NumSpriteLists = uint8_t(parts.sprite_lists.size());
    if (!parts.sprite_lists.empty()) {
        def.SpriteLists = static_cast<SpriteFrame **>(CheckedZalloc(def.NumSpriteLists, sizeof(SpriteFrame *), "test"));
        def.SpriteListSizes = static_cast<uint8_t *>(CheckedZalloc(def.NumSpriteLists, 1, "test"));
        for (size_t l = 0; l < parts.sprite_lists.size(); l++) {
            const auto &sizes = parts.sprite_lists[l];
            def.SpriteListSizes[l] = uint8_t(sizes.size());
            if (sizes.empty())
                continue;
            def.SpriteLists[l] = static_cast<SpriteFrame *>(CheckedZalloc(sizes.size(), sizeof(SpriteFrame), "test"));
            for (size_t f = 0; f < sizes.size(); f++)
                Sprite_Init(&def.SpriteLists[l][f], sizes[f].first, sizes[f].second);
        }
    }
    def.NumVariables = parts.variables;
    if (parts.scripts) {
        def.Scripts.Entries = static_cast<FuncEntry *>(CheckedZalloc(parts.scripts, sizeof(FuncEntry), "test"));
        def.Scripts.Entries_Size = parts.scripts;
        def.Scripts.Total_Count = def.Scripts.Game_Count = parts.scripts;
    }
    return def;
}

// `game` definitions of the game bank and `zone` of the zone's, all empty.
inline void Stat_Banks(uint16_t game, uint16_t zone = 0)
{
    Resize_Status_Objects(uint32_t(game) + zone);
    NumGameStatusObjects = game;
    NumZoneStatusObjects = zone;
    NumActStatusObjects = 0;
}

// The start of the status-object tests: a 320 x 240 view and `game` empty definitions.
inline void Stat_View_And_Banks(uint16_t game = 1)
{
    Registers[REG_VIEW_WIDTH] = 320;
    Registers[REG_VIEW_HEIGHT] = 240;
    Stat_Banks(game);
}

// Spawns a status object of definition 0 (code `type`, for player `player` where the code has
// one) and makes it the current object; its live state, none when the spawn was refused.
inline ActiveStatObj *Spawn_Current_Stat(int32_t type = OBJ_STATUS, int32_t player = 0)
{
    const int32_t params[] = {0, player};
    SpawnObject(type, 0, 0, 0, 0, 0, params, 2);
    CurrObj = SpawnedObject;
    CurrObjValues = SpawnedObject ? SpawnedObject->Values : nullptr;
    return Stat_Object_Of(SpawnedObject);
}

// `count` game fonts of type 3 (digits, then letters); glyph g of font f is g + 1 + f wide and 16
// tall. The engine's reset frees them.
inline void Stat_Fonts(uint16_t count)
{
    Fonts = static_cast<FontEntry *>(CheckedZalloc(count, sizeof(FontEntry), "test"));
    NumGameFonts = NumFonts = count;
    for (uint16_t f = 0; f < count; f++) {
        Fonts[f].Type = 3;
        const uint16_t glyphs = Font_Get_Num_Chars(&Fonts[f]);
        Fonts[f].Glyphs = static_cast<SpriteFrame *>(CheckedZalloc(glyphs, sizeof(SpriteFrame), "test"));
        for (uint16_t g = 0; g < glyphs; g++)
            Sprite_Init(&Fonts[f].Glyphs[g], g + 1 + f, 16);
    }
}

// Writes script `index` of the definition (which has that many scripts) by hand: each instruction
// its words (padded to 8), then the final stop.
inline void Set_Stat_Script(StatusObjectDef &def, uint16_t index, const std::vector<std::vector<int32_t>> &code)
{
    constexpr int32_t STOP_INSTRUCTION = 346;
    FuncEntry &entry = def.Scripts.Entries[index];
    Release_Func_Instructions(&entry);
    entry.Count = uint16_t(code.size() + 1);
    entry.Instructions = static_cast<int32_t **>(CheckedZalloc(entry.Count, sizeof(int32_t *), "test"));
    for (size_t i = 0; i <= code.size(); i++) {
        int32_t *record = static_cast<int32_t *>(CheckedZalloc(8, sizeof(int32_t), "test"));
        const std::vector<int32_t> words = i < code.size() ? code[i] : std::vector<int32_t>{STOP_INSTRUCTION};
        for (size_t w = 0; w < words.size() && w < 8; w++)
            record[w] = words[w];
        entry.Instructions[i] = record;
    }
}
