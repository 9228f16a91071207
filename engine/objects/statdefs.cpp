// Status-object definitions: the table of the three banks, freeing a definition, and the sizes
// of the items that are known once the definition is read.

#include "objects/objects.h"

#include <cstdlib>

#include "CommonIO/CommonIO.h"
#include "files/files.h"
#include "script/script.h"

// Keeps the table of status-object definitions and builds the item sizes that are fixed once a
// definition is read. Resize_Status_Objects frees each definition past the new count through
// Free_Status_Object_Def and gives each new entry an empty definition. Set_Fixed_Object_Size sizes
// sprite items from their first frame and text items with Get_String_Pixel_Length.
// Reset_Objects_StatusDefs empties the table and zeroes every bank count.
StatusObjectDef *Status_Objects;
uint16_t NumStatusObjects;
uint16_t NumActStatusObjects;

namespace {

// Key arrays go first, then each trigger's combos, then the trigger array; a null trigger array or
// null combo array is skipped.
void Free_Triggers(KeyTrigger *triggers, uint8_t count)
{
    for (uint8_t t = 0; triggers && t < count; t++) {
        for (uint8_t c = 0; triggers[t].Combos && c < triggers[t].NumCombos; c++)
            std::free(triggers[t].Combos[c].Keys);
        std::free(triggers[t].Combos);
    }
    std::free(triggers);
}

} // namespace

void Free_Status_Object_Def(StatusObjectDef &def)
{
    std::free(def.Items);
    for (uint8_t w = 0; def.Windows && w < def.NumWindows; w++)
        Free_Triggers(def.Windows[w].Triggers, def.Windows[w].NumTriggers);
    std::free(def.Windows);
    for (uint8_t s = 0; def.Selections && s < def.NumSelections; s++)
        Free_Triggers(def.Selections[s].Triggers, def.Selections[s].NumTriggers);
    std::free(def.Selections);
    for (uint8_t t = 0; def.StatTexts && t < def.NumStatTexts; t++)
        std::free(def.StatTexts[t]);
    std::free(def.StatTexts);
    for (uint8_t l = 0; def.SpriteLists && l < def.NumSpriteLists; l++) {
        SpriteFrame *frames = def.SpriteLists[l];
        for (uint8_t f = 0; frames && def.SpriteListSizes && f < def.SpriteListSizes[l]; f++)
            Sprite_Delete(&frames[f]);
        std::free(frames);
    }
    std::free(def.SpriteLists);
    std::free(def.SpriteListSizes);
    // Clearing the scripts as a list first keeps the rule every list follows for the tracker's
    // function; then the entries the name pass recorded and the array go too.
    Clear_Game_Funcs(&def.Scripts);
    Free_Func_List(&def.Scripts);
    def = StatusObjectDef{};
}

void Resize_Status_Objects(uint32_t count)
{
    // Held is 0 when there is no table, so neither loop reads through a null pointer, whatever
    // NumStatusObjects says.
    const uint32_t held = Status_Objects ? NumStatusObjects : 0;
    // Shrinking from 3 to 2 frees definition 2 before the realloc; growing from 3 to 5 empties
    // entries 3 and 4 after it.
    for (uint32_t d = count; d < held; d++)
        Free_Status_Object_Def(Status_Objects[d]);
    if (count == 0) {
        std::free(Status_Objects);
        Status_Objects = nullptr;
    } else {
        void *table = CheckedRealloc(Status_Objects, count * sizeof(StatusObjectDef), "status-object definitions");
        Status_Objects = static_cast<StatusObjectDef *>(table);
        for (uint32_t d = held; d < count; d++)
            Status_Objects[d] = StatusObjectDef{};
    }
    NumStatusObjects = uint16_t(count);
}

int32_t Get_String_Pixel_Length(const char *text, uint32_t font)
{
    if (font >= NumFonts || !Fonts[font].Glyphs)
        return 0;
    const FontEntry &entry = Fonts[font];
    const uint16_t glyphs = Font_Get_Num_Chars(&entry);
    int32_t width = 0;
    for (const char *c = text; *c; c++) {
        // OR-ing 0x20 folds capitals to lower case. Digits map to glyphs 1-10 and letters to
        // 11-36, so "A7" uses glyphs 11 and 8. Any other character uses glyph 0.
        const char folded = char(*c | 0x20);
        uint16_t glyph = 0;
        if (*c >= '0' && *c <= '9')
            glyph = uint16_t(1 + (*c - '0'));
        else if (folded >= 'a' && folded <= 'z')
            glyph = uint16_t(11 + (folded - 'a'));
        // A glyph index at or past the font's glyph count adds no width.
        if (glyph < glyphs)
            width += entry.Glyphs[glyph].Width;
    }
    return width;
}

void Set_Fixed_Object_Size(StatItemDef *item)
{
    const StatusObjectDef &source = Status_Objects[item->Source];
    switch (item->Kind) {
    case 0: {
        // A sprite list with no frames gives a 0 x 0 item.
        const bool frames = source.SpriteListSizes[item->Number] > 0;
        const SpriteFrame *first = frames ? &source.SpriteLists[item->Number][0] : nullptr;
        item->Width = first ? first->Width : 0;
        item->Height = first ? first->Height : 0;
        break;
    }
    case 10:
        item->Width = uint16_t(Get_String_Pixel_Length(source.StatTexts[item->Number], uint32_t(item->Font_Anim)));
        item->Height = 16;
        break;
    // Other kinds return early and keep their halves as they were.
    default:
        return;
    }
    // Halves round down, so a width of 15 gives 7.
    item->HalfWidth = item->Width >> 1;
    item->HalfHeight = item->Height >> 1;
}

void Reset_Objects_StatusDefs()
{
    Resize_Status_Objects(0);
    NumStatusObjects = 0;
    NumActStatusObjects = 0;
    NumGameStatusObjects = 0;
    NumZoneStatusObjects = 0;
}
